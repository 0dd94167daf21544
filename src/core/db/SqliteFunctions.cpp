/*
 * Installs on the sqlite3 handle beneath a QSqlDatabase the helpers that the SQLite dialect's SQL
 * relies on: a Turkish collation, Turkish upper case, calendar month arithmetic, money rounding,
 * an exact-sum aggregate and month names. It also converts between QDateTime and the text form
 * SQLite columns hold. The Turkish order comes from the keyLetters table and is used two ways:
 * TurkishSortKey builds the key in C++ for the TR collation, while TurkishSortKeySql emits nested
 * replace() calls that compute the same key inside SQL. Date text leaves through ToSqliteDateText
 * and returns through FromSqliteDateText, whose fast path reads the exact stored form before
 * falling back to Qt's parser.
 */
#include "core/db/SqliteFunctions.h"

#include "core/Formats.h"
#include "core/Money.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cstring>
#include <optional>

namespace {

QString textArg(sqlite3_value *value)
{
    // sqlite3_value_text is called before sqlite3_value_bytes so the byte count refers to the
    // UTF-8 form; a NULL value gives a null pointer and 0 bytes, hence an empty string.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(bytes, sqlite3_value_bytes(value));
}

void resultText(sqlite3_context *context, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because utf8 is destroyed when this
    // function returns.
    sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

struct KeyLetter
{
    char16_t from;
    QString to;
};

// The letters replaced before the rest goes to upper case (SQLite's upper() changes a-z only;
// "i" is the upper-case dotted İ in Turkish). No replacement makes a letter that a later one
// replaces, so the order does not change the key. (SQLite's parser takes some thirty nested
// calls at most: the list stays short.)
const QList<KeyLetter> &keyLetters()
{
    // The two arrays are read in parallel, one key per letter, and the loop stops at the string's
    // terminating zero; the list is built once on first use.
    static const QList<KeyLetter> letters = [] {
        QList<KeyLetter> l;
        const char16_t turkish[] = u"çÇğĞıiİöÖşŞüÜâÂîÎûÛ";
        const char *const keys[] = {"C~", "C~", "G~", "G~", "I", "I~", "I~", "O~", "O~", "S~",
                                    "S~", "U~", "U~", "A",  "A", "I~", "I~", "U",  "U"};
        for (int i = 0; turkish[i]; ++i)
            l.append({turkish[i], QString::fromLatin1(keys[i])});
        return l;
    }();
    return letters;
}

int turkishCompare(void *, int leftSize, const void *left, int rightSize, const void *right)
{
    // SQLite passes the texts with sizes and no terminator, so each is decoded by its byte count.
    const QString a = QString::fromUtf8(static_cast<const char *>(left), leftSize);
    const QString b = QString::fromUtf8(static_cast<const char *>(right), rightSize);
    const QByteArray keyA = TurkishSortKey(a).toUtf8();
    const QByteArray keyB = TurkishSortKey(b).toUtf8();
    if (const int order = keyA.compare(keyB); order != 0)
        return order;
    // Equal keys: the texts themselves, byte by byte, as SQLite compares them.
    const int common = qMin(leftSize, rightSize);
    // This tie-break makes only byte-identical texts compare equal, so rows with equal keys still
    // keep one fixed order; memcmp is skipped when a side is empty.
    if (const int order = common > 0 ? memcmp(left, right, size_t(common)) : 0; order != 0)
        return order;
    // After a common prefix the shorter text sorts first, e.g. sizes 2 and 3 give a negative
    // result.
    return leftSize - rightSize;
}

void turkishUpper(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // Qt's Turkish locale upper-cases the dotted and dotless i by Turkish rules, which SQLite's
    // built-in upper() does not; the locale object is built once.
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    resultText(context, turkish.toUpper(textArg(argv[0])));
}

void addMonths(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // A NULL date or month count gives NULL, as does text FromSqliteDateText cannot read.
    const QDateTime start = FromSqliteDateText(textArg(argv[0]));
    if (!start.isValid()) {
        sqlite3_result_null(context);
        return;
    }
    const int months = sqlite3_value_int(argv[1]);
    // QDate::addMonths clamps a day past the end of the target month to its last day, so a 31st
    // plus one month lands on the last day of a shorter month; the time of day is kept.
    resultText(context, ToSqliteDateText(QDateTime(start.date().addMonths(months), start.time())));
}

void roundMoney(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // NULL stays NULL; any other value is read as a double before RoundMoney.
    sqlite3_result_double(context, RoundMoney(sqlite3_value_double(argv[0])));
}

// PARATOPLAM(amount): the exact decimal sum of the amounts (NULL when there are none), as SUM
// of NUMERIC values adds on the other backends; SQLite's SUM would add binary doubles.
void moneySumStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    // SQLite allocates this pointer-sized slot zeroed on the first call per group and keeps it
    // until the final call, so the Decimal is created only when the first non-NULL value arrives.
    auto **sum = static_cast<Decimal **>(sqlite3_aggregate_context(context, sizeof(Decimal *)));
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    if (!*sum)
        *sum = new Decimal;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        *(*sum) += Decimal::fromInteger(sqlite3_value_int64(argv[0]));
    else
        *(*sum) += Decimal::fromDouble(sqlite3_value_double(argv[0]));
}

void moneySumFinal(sqlite3_context *context)
{
    // Asking for 0 bytes never allocates: a group with no rows gives a null slot and one with only
    // NULLs a null Decimal, both reported as NULL.
    auto **sum = static_cast<Decimal **>(sqlite3_aggregate_context(context, 0));
    if (!sum || !*sum) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(context, (*sum)->toDouble());
    // The Decimal is freed here and the slot cleared, since SQLite frees only the slot itself.
    delete *sum;
    *sum = nullptr;
}

template <QString (*name)(int)> void monthName(sqlite3_context *context, int, sqlite3_value **argv)
{
    const QString text
        = sqlite3_value_type(argv[0]) == SQLITE_NULL ? QString() : name(sqlite3_value_int(argv[0]));
    // A NULL argument, or an empty name from the month-name function, gives NULL.
    if (text.isEmpty())
        sqlite3_result_null(context);
    else
        resultText(context, text);
}

} // namespace

bool RegisterSqliteExtensions(QSqlDatabase &db, QString *error)
{
    const QVariant handle = db.driver()->handle();
    // The handle must be QSQLITE's sqlite3 pointer; any other driver's handle gives false with a
    // message.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        if (error)
            *error = QStringLiteral("SQLite bağlantısına erişilemedi");
        return false;
    }
    sqlite3 *raw = *static_cast<sqlite3 *const *>(handle.data());
    if (!raw) {
        if (error)
            *error = QStringLiteral("SQLite bağlantısı açık değil");
        return false;
    }
    // SqliteDialect::classifyError switches on extended result codes; without this its constraint
    // codes would never match.
    sqlite3_extended_result_codes(raw, 1);
    struct Function
    {
        const char *name;
        int arguments;
        void (*scalar)(sqlite3_context *, int, sqlite3_value **);
        void (*step)(sqlite3_context *, int, sqlite3_value **);
        void (*final)(sqlite3_context *);
    };
    static const Function functions[] = {
        {"TRUPPER", 1, turkishUpper, nullptr, nullptr},
        {"ADD_MONTHS", 2, addMonths, nullptr, nullptr},
        {"PARAYUVARLA", 1, roundMoney, nullptr, nullptr},
        {"PARATOPLAM", 1, nullptr, moneySumStep, moneySumFinal},
        {"FN_AYISMI", 1, monthName<TurkishMonthName>, nullptr, nullptr},
        {"FN_AYADI", 1, monthName<NumberedMonthName>, nullptr, nullptr},
    };
    // rc carries the first failure: once a registration fails the later ones are skipped and that
    // failure's message is returned.
    int rc = sqlite3_create_collation(raw, "TR", SQLITE_UTF8, nullptr, turkishCompare);
    for (const Function &f : functions) {
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function(raw, f.name, f.arguments,
                                         SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f.scalar,
                                         f.step, f.final);
    }
    if (rc != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(raw));
        return false;
    }
    QSqlQuery pragma(db);
    // case_sensitive_like makes LIKE respect case as on the other backends, which is why
    // caseInsensitiveLike wraps both sides in TRUPPER.
    pragma.exec(QStringLiteral("PRAGMA case_sensitive_like=ON"));
    return true;
}

QString TurkishSortKey(const QString &text)
{
    static const QHash<char16_t, QString> map = [] {
        QHash<char16_t, QString> m;
        for (const KeyLetter &letter : keyLetters())
            m.insert(letter.from, letter.to);
        return m;
    }();
    QString key;
    // Four spare slots, since a replaced letter can grow to two characters.
    key.reserve(text.size() + 4);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Mapped letters first, then ASCII a-z upper-cased by hand as SQLite's upper() does, so
        // the key equals what TurkishSortKeySql computes; other characters are kept, e.g. "abc"
        // gives "ABC".
        if (const auto it = map.constFind(u); it != map.constEnd())
            key.append(*it);
        else if (u >= u'a' && u <= u'z')
            key.append(QChar(u - u'a' + u'A'));
        else
            key.append(c);
    }
    return key;
}

QString TurkishSortKeySql(const QString &expr)
{
    QString sql = expr;
    for (const KeyLetter &letter : keyLetters()) {
        // Each letter wraps the running expression, so the first letter's replace ends up
        // innermost, e.g. NAME becomes upper(replace(replace(NAME,...),...)); the key strings hold
        // no quotes, so they fit inside the literals as they are.
        sql = QStringLiteral("replace(%1,'%2','%3')")
                  .arg(sql, QString(QChar(letter.from)), letter.to);
    }
    return QStringLiteral("upper(") + sql + QLatin1Char(')');
}

QString ToSqliteDateText(const QDateTime &value)
{
    // An invalid value gives a null QString rather than text.
    if (!value.isValid())
        return {};
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString ToSqliteDateText(const QDate &value)
{
    if (!value.isValid())
        return {};
    // A plain date takes the midnight time, matching SqliteDialect::dateLiteral.
    return value.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1String(" 00:00:00");
}

namespace {

// Digits at [from, from + count) as a number; -1 when any is not a digit.
int sqliteDigits(const QString &text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        // Callers check the text length first, so every index read here is in range.
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The stored form "yyyy-MM-dd HH:mm:ss" (or with "T") read without the general date parser,
// which is slow enough to dominate reading a list.
std::optional<QDateTime> fastSqliteDateTime(const QString &t)
{
    // Exactly 19 characters with separators at fixed places, e.g. '-' at positions 4 and 7;
    // anything else, milliseconds included, goes to the slower path.
    if (t.size() != 19 || t.at(4) != u'-' || t.at(7) != u'-'
        || (t.at(10) != u' ' && t.at(10) != u'T') || t.at(13) != u':' || t.at(16) != u':')
        return std::nullopt;
    const QDate date(sqliteDigits(t, 0, 4), sqliteDigits(t, 5, 2), sqliteDigits(t, 8, 2));
    const QTime time(sqliteDigits(t, 11, 2), sqliteDigits(t, 14, 2), sqliteDigits(t, 17, 2));
    // A non-digit makes sqliteDigits return -1, which makes the date or time invalid, so that text
    // falls back too.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

} // namespace

QDateTime FromSqliteDateText(const QString &text)
{
    if (const std::optional<QDateTime> fast = fastSqliteDateTime(text))
        return *fast;
    // The fast path sees the raw text; the fallbacks trim it first, so surrounding blanks only
    // cost speed.
    const QString t = text.trimmed();
    // Ten characters is the plain date form, read as midnight.
    if (t.size() == 10)
        return QDateTime(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    // left(19) drops a milliseconds or other suffix before parsing, first with a space and then
    // with 'T'; if neither fits, the result is an invalid QDateTime.
    QDateTime value = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!value.isValid())
        value = QDateTime::fromString(t.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return value;
}
