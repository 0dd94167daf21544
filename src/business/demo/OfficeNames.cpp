/*
 * Turns an integer index into Turkish names, cities, addresses, phone numbers, e-mail addresses
 * and identity numbers by modular arithmetic over fixed lists, so the same index always yields the
 * same values. The functions are independent of one another. EmailOf relies on ascii to strip the
 * Turkish letters from a PersonName. The only state is the function-local static lists, built on
 * first use.
 */
#include "business/demo/OfficeNames.h"

#include <QStringList>

namespace {

// PersonNameOf takes the index modulo this list's twenty entries and reads the female flag from
// the parity of the place, so adding or reordering names changes every generated person.
const QStringList &firstNames()
{
    // Even places are women's names.
    static const QStringList names{
        QStringLiteral("Ayşe"),    QStringLiteral("Mehmet"),  QStringLiteral("Fatma"),
        QStringLiteral("Mustafa"), QStringLiteral("Zeynep"),  QStringLiteral("Ahmet"),
        QStringLiteral("Elif"),    QStringLiteral("Hüseyin"), QStringLiteral("Şule"),
        QStringLiteral("İbrahim"), QStringLiteral("Özlem"),   QStringLiteral("Murat"),
        QStringLiteral("Gülşen"),  QStringLiteral("Çağlar"),  QStringLiteral("Derya"),
        QStringLiteral("Yusuf"),   QStringLiteral("Hatice"),  QStringLiteral("Ali"),
        QStringLiteral("Emine"),   QStringLiteral("Hasan")};
    return names;
}

const QStringList &lastNames()
{
    static const QStringList names{
        QStringLiteral("Yılmaz"), QStringLiteral("Kaya"),   QStringLiteral("Demir"),
        QStringLiteral("Şahin"),  QStringLiteral("Çelik"),  QStringLiteral("Yıldız"),
        QStringLiteral("Öztürk"), QStringLiteral("Aydın"),  QStringLiteral("Özdemir"),
        QStringLiteral("Arslan"), QStringLiteral("Doğan"),  QStringLiteral("Kılıç"),
        QStringLiteral("Aslan"),  QStringLiteral("Çetin"),  QStringLiteral("Kara"),
        QStringLiteral("Koç"),    QStringLiteral("Kurt"),   QStringLiteral("Özkan"),
        QStringLiteral("Şimşek"), QStringLiteral("Erdoğan")};
    return names;
}

// Maps each Turkish letter by its position in `from` to the same position in `to`, and leaves
// every other character as it is. It then lower-cases the whole, so both strings must keep the
// same length and order: "Çağlar" gives "caglar".
QString ascii(const QString &text)
{
    static const QString from = QStringLiteral("çğıöşüÇĞİÖŞÜ");
    static const QString to = QStringLiteral("cgiosuCGIOSU");
    QString result;
    for (const QChar c : text) {
        const qsizetype at = from.indexOf(c);
        result.append(at >= 0 ? to.at(at) : c);
    }
    return result.toLower();
}

} // namespace

PersonName PersonNameOf(int index)
{
    // Multiplying by 7, which shares no factor with 20, gives twenty different surnames for any
    // twenty consecutive indices, and the added index / 20 shifts the pairing each round: index 0
    // gives Ayşe Yılmaz, index 1 Mehmet Aydın, index 20 Ayşe Kaya.
    const int first = index % firstNames().size();
    const int last = (index * 7 + index / firstNames().size()) % lastNames().size();
    return {firstNames().at(first), lastNames().at(last), first % 2 == 0};
}

PropertyTypeName PropertyTypeNameOf(int index)
{
    static const QList<PropertyTypeName> names{
        {QStringLiteral("Stüdyo Daire"), QStringLiteral("STD")},
        {QStringLiteral("1+1 Daire"), QStringLiteral("1+1")},
        {QStringLiteral("2+1 Daire"), QStringLiteral("2+1")},
        {QStringLiteral("3+1 Villa"), QStringLiteral("VILLA")}};
    // Indices past the four base types repeat them with a round number: index 4 gives "Stüdyo
    // Daire 2" with room type "STD2", index 9 gives "1+1 Daire 3" with "1+13".
    if (index < names.size())
        return names.at(index);
    const PropertyTypeName &base = names.at(index % names.size());
    const QString suffix = QLatin1Char(' ') + QString::number(index / names.size() + 1);
    return {base.name + suffix, base.roomType + QString::number(index / names.size() + 1)};
}

QString CityOf(int index)
{
    static const QStringList cities{QStringLiteral("İstanbul"),  QStringLiteral("Ankara"),
                                    QStringLiteral("İzmir"),     QStringLiteral("Bursa"),
                                    QStringLiteral("Antalya"),   QStringLiteral("Konya"),
                                    QStringLiteral("Adana"),     QStringLiteral("Kayseri"),
                                    QStringLiteral("Eskişehir"), QStringLiteral("Muğla")};
    return cities.at(index % cities.size());
}

QString AddressOf(int index)
{
    static const QStringList streets{
        QStringLiteral("Atatürk Cad."), QStringLiteral("Cumhuriyet Mah. Gül Sok."),
        QStringLiteral("İnönü Bulvarı"), QStringLiteral("Bahçelievler Mah. Çınar Sok."),
        QStringLiteral("Kordon Boyu")};
    // Five streets and house numbers 1 to 97 cycle together; index 3 gives "Bahçelievler Mah.
    // Çınar Sok. No: 4".
    return streets.at(index % streets.size()) + QStringLiteral(" No: ")
           + QString::number(index % 97 + 1);
}

QString PhoneNumberOf(int index)
{
    // The operator code runs from 530 to 559, and the seven digits are computed in 64 bits so the
    // product cannot overflow; index 0 gives "0530 123 45 67".
    const int operatorCode = 530 + index % 30;
    const int number = int((quint64(index) * 48271u + 1234567u) % 10000000u);
    const QString digits = QStringLiteral("%1").arg(number, 7, 10, QLatin1Char('0'));
    return QStringLiteral("0%1 %2 %3 %4")
        .arg(operatorCode)
        .arg(digits.left(3), digits.mid(3, 2), digits.mid(5, 2));
}

QString EmailOf(const PersonName &name, const QString &domain)
{
    return ascii(name.first) + QLatin1Char('.') + ascii(name.last) + QLatin1Char('@') + domain;
}

QString TcKimlikNoOf(int index)
{
    // Nine digits from 100 000 000 on (spread by a factor prime to the range, so that no two
    // indices meet), then the two check digits.
    const QString nine = QString::number(100000000 + (qint64(index) * 7919 + 271828) % 900000000);
    // odd sums the digits at places 1, 3, 5, 7 and 9, and even those at places 2, 4, 6 and 8;
    // adding 10 before the last modulo keeps a negative difference in range. For index 0, nine is
    // 100271828, odd is 24 and even is 5, so tenth is (168 - 5) mod 10 = 3 and eleventh is (24 + 5
    // + 3) mod 10 = 2, giving 10027182832.
    int odd = 0;
    int even = 0;
    for (int i = 0; i < 9; ++i)
        (i % 2 == 0 ? odd : even) += nine.at(i).digitValue();
    const int tenth = ((odd * 7 - even) % 10 + 10) % 10;
    const int eleventh = (odd + even + tenth) % 10;
    return nine + QString::number(tenth) + QString::number(eleventh);
}
