/*
 * Turns argv into a CommandLine value in one pass. Known long options set fields, "-platform" and
 * its value are left for Qt, and other words become positional parameters. The first error stops
 * parsing and is returned in `error`.
 */
#include "program/CommandLine.h"

CommandLine ParseCommandLine(int argc, char *argv[])
{
    CommandLine result;
    // Starts at 1 to skip the program path.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Takes the value from "--opt=value" (the text after the first '='), otherwise from the
        // next argument, which is then used up. "--home=/d" and "--home /d" both give "/d";
        // "--home" as the last argument sets the error and gives an empty string.
        auto nextValue = [&](const QString &option) -> QString {
            const qsizetype eq = arg.indexOf(QLatin1Char('='));
            if (eq > 0)
                return arg.mid(eq + 1);
            if (i + 1 >= argc) {
                result.error = option + QStringLiteral(" bir değer bekliyor.");
                return {};
            }
            return QString::fromLocal8Bit(argv[++i]);
        };
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            result.help = true;
        } else if (arg == QLatin1String("--version")) {
            result.version = true;
        } else if (arg == QLatin1String("--home") || arg.startsWith(QLatin1String("--home="))) {
            result.home = nextValue(QStringLiteral("--home"));
        } else if (arg == QLatin1String("--backend")
                   || arg.startsWith(QLatin1String("--backend="))) {
            const QString name = nextValue(QStringLiteral("--backend"));
            result.backend = ParseBackendName(name);
            // An error already set by nextValue is kept, not replaced by the unknown-name message.
            if (!result.backend && result.error.isEmpty())
                result.error = QStringLiteral("Tanınmayan veritabanı türü: ") + name;
        } else if (arg == QLatin1String("--demo")) {
            result.demo = true;
        } else if (arg == QLatin1String("--demo-data")) {
            result.demoData = true;
        } else if (arg == QLatin1String("--screenshot")
                   || arg.startsWith(QLatin1String("--screenshot="))) {
            result.screenshot = nextValue(QStringLiteral("--screenshot"));
        } else if (arg.startsWith(QLatin1String("--"))) {
            result.error = QStringLiteral("Tanınmayan seçenek: ") + arg;
        } else if (arg.startsWith(QLatin1String("-platform"))) {
            ++i; // Qt's own option, handled by QApplication
        } else {
            result.parameters.append(arg);
        }
        // The first error ends parsing; later arguments are not examined.
        if (!result.error.isEmpty())
            break;
    }
    return result;
}

QString UsageText()
{
    return QStringLiteral(
        "Kullanım: derevozira [seçenekler] [veritabanı]\n"
        "\n"
        "  derevozira                         Database.ini'deki veritabanını açar\n"
        "  derevozira FILE.db                 SQLite dosyasını açar (.db, .sqlite, .mdb)\n"
        "  derevozira DB SERVER LOGIN [PASS]  sunucudaki veritabanını açar\n"
        "\n"
        "Seçenekler:\n"
        "  --home DIR        veri klasörü (Database.ini, veritabanları, raporlar)\n"
        "                    varsayılan: $DEREVOZIRA_HOME veya ~/.local/share/DerevOzira\n"
        "  --backend NAME    sunucu türü: postgresql veya sqlserver (varsayılan sqlserver)\n"
        "  --demo            örnek şirketi (DEREVDEMO) açar; ilk açılışta örnek verilerle\n"
        "                    doldurulur ve S kullanıcısı şifresizse kendiliğinden girilir\n"
        "  --demo-data       örnek verileri yazar ve çıkar: örnek şirkete (ya da adında DEMO\n"
        "                    geçen verilen veritabanına); üyesi olan veritabanına dokunmaz\n"
        "  --screenshot FILE ana pencerenin resmini FILE dosyasına kaydeder ve çıkar\n"
        "  --help            bu metni gösterir\n"
        "  --version         sürümü gösterir\n");
}
