// A form of 300 texts (labels and buttons) created, translated and painted, in Turkish (no
// translation) and in English (every text has a stored translation): the first form of a
// session reads the form's rows, later ones take them from the session's cache. Beside it,
// TranslateText on the same 300 texts, and the raw database reading the form's 300 rows.

#include "LargeData.h"

#include "core/SDM.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"
#include "core/schema/SetupDatabase.h"
#include "stdforms/ui/FormML.h"
#include "stdforms/ui/ProgramLook.h"
#include "translation/RuntimeTranslation.h"
#include "translation/ui/TranslationCommands.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>

#include <cstdio>
#include <vector>

namespace {

// 300 widgets, ten to a grid row; the database gets 300 form sentences for them plus 300 free
// ones.
constexpr int kTexts = 300;
constexpr int kRepetitions = 11;

// Source text i as the widget shows it: i = 7 gives "Açıklama Metni 7".
QString textOf(int i)
{
    return QStringLiteral("Açıklama Metni %1").arg(i);
}

// Every third index (0, 3, 6 …) names a button BtnN and the rest name labels LN. The stored rows
// use the same names as COMPNAME.
QString nameOf(int i)
{
    return (i % 3 == 0 ? QStringLiteral("Btn%1") : QStringLiteral("L%1")).arg(i);
}

// The form is named FBench, and its constructor creates all kTexts widgets as children in a
// 10-column grid. Text i sits at row i / 10 and column i % 10, giving 30 rows; the class adds no
// translation code of its own.
class TextForm : public TFormML
{
public:
    TextForm()
    {
        setObjectName(QStringLiteral("FBench"));
        setWindowTitle(QStringLiteral("Ölçüm"));
        auto *layout = new QGridLayout(this);
        for (int i = 0; i < kTexts; ++i) {
            QWidget *w = i % 3 == 0 ? static_cast<QWidget *>(new QPushButton(textOf(i), this))
                                    : static_cast<QWidget *>(new QLabel(textOf(i), this));
            w->setObjectName(nameOf(i));
            layout->addWidget(w, i / 10, i % 10);
        }
    }
};

// Creates the setup tables, then writes 600 sentences with their EN translations in one
// transaction. Returns the failure text, or an empty string on success.
QString fillSetup(TVorlindDB &db)
{
    for (const QString &sql : SetupTablesSql(db.dialect())) {
        SqlQuery query(db);
        if (!query.exec(sql))
            return query.failure().text;
    }
    Transaction transaction(db);
    SqlQuery sentence(db);
    SqlQuery translation(db);
    if (!sentence.prepare(QStringLiteral("INSERT INTO LANGSENT (LANGSENTID, FORMNAME, COMPNAME, "
                                         "LANGSENT) VALUES (?, ?, ?, ?)"))
        || !translation.prepare(QStringLiteral("INSERT INTO LANGSENTD (LANGSENTID, LANGCODE, "
                                               "TRANSLATION, CTYPE) VALUES (?, 'EN', ?, 0)")))
        return sentence.failure().text + translation.failure().text;
    // Sentence i + 1 belongs to form FBENCH and component nameOf(i). Sentence kTexts + i + 1 has
    // an empty form and component and the upper-case text. Both translate to "Description i".
    for (int i = 0; i < kTexts; ++i) {
        // the form's part, and the same text as a free sentence
        if (!sentence.execPrepared({i + 1, QStringLiteral("FBENCH"), nameOf(i), textOf(i)})
            || !translation.execPrepared({i + 1, QStringLiteral("Description %1").arg(i)})
            || !sentence.execPrepared({kTexts + i + 1, QString(QLatin1String("")),
                                       QString(QLatin1String("")),
                                       QStringLiteral("ACIKLAMA METNI %1").arg(i)})
            || !translation.execPrepared({kTexts + i + 1, QStringLiteral("Description %1").arg(i)}))
            return sentence.failure().text + translation.failure().text;
    }
    transaction.commit();
    return {};
}

// Translation is active for any code but "tr". Resetting the translation session keeps state from
// the earlier language out.
void speak(const QString &code)
{
    LanguageCode = code;
    TranslationActive = code != QLatin1String("tr");
    ResetTranslationSession();
}

// Times creating, showing and grabbing one TextForm. A cold run empties the translation cache
// first, so the form's rows must be read again. The check after timing prints to stderr if nothing
// was painted or label L1 is empty.
double formTime(bool cold)
{
    if (cold)
        InvalidateTranslationCache();
    QElapsedTimer timer;
    timer.start();
    TextForm form;
    form.show();
    const QPixmap screen = form.grab();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (screen.isNull() || form.findChild<QLabel *>(QStringLiteral("L1"))->text().isEmpty())
        std::fprintf(stderr, "form not painted\n");
    return ms;
}

// TranslateText on the same 300 source texts. The lengths are summed into a volatile sink so the
// calls stay in the timing.
double textsTime()
{
    volatile qsizetype sink = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kTexts; ++i)
        sink = sink + TranslateText(textOf(i)).size();
    return timer.nsecsElapsed() / 1e6;
}

// The reference read fetches the 300 EN translations of FBENCH with one join and converts each to
// text.
double rawTime(TVorlindDB &db)
{
    volatile qsizetype sink = 0;
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(db.database());
    query.setForwardOnly(true);
    query.exec(QStringLiteral("SELECT S.COMPNAME, D.TRANSLATION FROM LANGSENTD D INNER JOIN "
                              "LANGSENT S ON S.LANGSENTID = D.LANGSENTID WHERE S.FORMNAME = "
                              "'FBENCH' AND D.LANGCODE = 'EN'"));
    while (query.next())
        sink = sink + query.value(1).toString().size();
    return timer.nsecsElapsed() / 1e6;
}

// Only the read is timed: the cache is emptied before the timer starts. CachedFormRows must return
// all kTexts rows of FBENCH in EN.
double storeTime()
{
    InvalidateTranslationCache();
    QList<FormTranslationRow> rows;
    QElapsedTimer timer;
    timer.start();
    if (!CachedFormRows(QStringLiteral("FBENCH"), QString(), QStringLiteral("EN"), &rows)
        || rows.size() != kTexts)
        std::fprintf(stderr, "rows not read\n");
    return timer.nsecsElapsed() / 1e6;
}

// Calls work kRepetitions times and returns the median of its results.
template <typename F> double median(F work)
{
    std::vector<double> times;
    for (int i = 0; i < kRepetitions; ++i)
        times.push_back(work());
    return MedianOf(times);
}

bool runBackend(bool postgres, const QString &server, const QString &folder)
{
    const char *name = postgres ? "PostgreSQL" : "SQLite";
    const QString database = QStringLiteral("benchlang_%1").arg(QCoreApplication::applicationPid());
    TFSDM sdm;
    KeepConfigInMemory = true;
    sdm.ConfigCacheAdd(QStringLiteral("LANG"), QStringLiteral("Textlerin Tercumesini Onaylat"),
                       QStringLiteral("0"));
    sdm.ConfigCacheAdd(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"),
                       QStringLiteral("0"));
    sdm.ConfigCacheAdd(QStringLiteral("LANG"), QStringLiteral("Ceviri Servisi Adresi"), QString());
    sdm.DBSetup->beforeConnect = nullptr;
    QString error = OpenBenchDatabase(*sdm.DBSetup, postgres, server, folder, database);
    if (error.isEmpty())
        error = fillSetup(*sdm.DBSetup);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
        return false;
    }
    // Order matters here. Turkish runs first, with translation off. Each cold English run empties
    // the cache, and the warm runs reuse what the last cold run filled. storeTime runs last
    // because it empties the cache again.
    speak(QStringLiteral("tr"));
    formTime(false); // fonts and styles are loaded once
    const double turkish = median([] { return formTime(false); });
    const double turkishTexts = median(textsTime);
    speak(QStringLiteral("EN"));
    const double cold = median([] { return formTime(true); });
    const double warm = median([] { return formTime(false); });
    textsTime(); // the session's cache is filled
    const double englishTexts = median(textsTime);
    const double raw = median([&] { return rawTime(*sdm.DBSetup); });
    const double store = median(storeTime);
    std::printf("%-10s form of %d texts: Turkish %7.2f ms   English first of the session %7.2f "
                "ms (x%.2f)   English cached %7.2f ms (x%.2f)\n",
                name, kTexts, turkish, cold, cold / turkish, warm, warm / turkish);
    std::printf("%-10s the form's %d rows read by the translation %6.3f ms   raw %6.3f ms (x%.2f "
                "raw)\n",
                name, kTexts, store, raw, store / raw);
    ReportResult(name, QStringLiteral("translation rows of a form"), RowsText(kTexts), store, raw);
    std::printf("%-10s TranslateText x%d: Turkish %6.3f ms   English cached %6.3f ms (%.2f us "
                "a text)\n\n",
                name, kTexts, turkishTexts, englishTexts, englishTexts * 1000 / kTexts);
    std::fflush(stdout);
    sdm.DBSetup->close();
    // The PostgreSQL database is dropped after the connection closes. The SQLite file stays in the
    // temporary folder, which RunOnBenchBackends removes.
    if (postgres)
        DropBenchDatabase(server, database);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = StartWidgetBench(argc, argv, ApplyProgramLook);
    // Called once, before any benchmark form is built.
    RegisterTranslation();
    std::printf("A form of %d texts created, translated and painted: median of %d runs.\n\n",
                kTexts, kRepetitions);
    return RunOnBenchBackends(runBackend);
}
