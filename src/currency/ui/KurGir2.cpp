/*
 * Daily currency rate grid over DOVIZISL, with the F2–F4 commands that copy a day's rates or
 * import them. The constructor ties the grid columns and the edit fields to one shared currency
 * lookup, sets the new-row default and a before-save check, and builds the three commands from one
 * table. The commands take their day from the date bar (SDTP1) and pass the copying to
 * CopyDayRates through copyRates. A successful copy or the import ends with a refilter, so new
 * rows appear. refuseSecondRowOfDay runs on every save and stops it by throwing EException.
 */
#include "currency/ui/KurGir2.h"

#include "core/Formats.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"
#include "currency/DailyRates.h"
#include "stdforms/ui/DateBox.h"
#include "stdforms/ui/FormOpeners.h"

namespace {

// Up to four decimals with thousands grouping, shared by the grid columns and the edit fields so
// both show rates alike.
const QString RateFormat = QStringLiteral("###,###.####");

} // namespace

TFKurGir2::TFKurGir2(QWidget *parent)
    : TFStdDev(parent)
{
    setWindowTitle(QStringLiteral("Gunluk Kur Girisi"));
    resize(900, 600);
    tDBG->eTableName = QStringLiteral("DOVIZISL");
    // Within one day, rows come in currency code order.
    tDBG->eOrder = QStringLiteral("TARIH DESC, KODU");

    // One lookup, shared by the KODU grid column and the KODU edit, lists every code in DOVIZ; the
    // code is both the key and the shown text.
    const auto currencies = std::make_shared<LookupList>(
        QStringLiteral("SELECT KODU, KODU AS DOVIZ FROM DOVIZ ORDER BY KODU"),
        QStringLiteral("KODU"), QStringLiteral("DOVIZ"));
    // DOVIZISLID is listed but hidden; refuseSecondRowOfDay reads it from the row being saved and
    // passes it to RateRowExists.
    DBG->setColumns(
        {GridColumn::date(QStringLiteral("TARIH"), QStringLiteral("Tarih")),
         GridColumn::lookupOf(QStringLiteral("KODU"), QStringLiteral("Döviz Kodu"), currencies,
                              100),
         GridColumn::number(QStringLiteral("KUR1"), QStringLiteral("Döviz Alış Kuru"), RateFormat,
                            140),
         GridColumn::number(QStringLiteral("KUR2"), QStringLiteral("Döviz Satış Kuru"), RateFormat,
                            140),
         GridColumn::number(QStringLiteral("KUR3"), QStringLiteral("TC Merkez Bankası Alış"),
                            RateFormat, 160),
         GridColumn::number(QStringLiteral("KUR4"), QStringLiteral("Stok Çevirim Kuru"), RateFormat,
                            140),
         GridColumn::text(QStringLiteral("DOVIZISLID"), QStringLiteral("Kur ID")).hidden()});

    addDate(QStringLiteral("Tarih"), QStringLiteral("TARIH"));
    addLookup(QStringLiteral("Döviz"), QStringLiteral("KODU"), currencies);
    addNumber(QStringLiteral("Döviz Alış Kuru"), QStringLiteral("KUR1"), RateFormat);
    addNumber(QStringLiteral("Döviz Satış Kuru"), QStringLiteral("KUR2"), RateFormat);
    addNumber(QStringLiteral("TC Merkez Bankası Alış"), QStringLiteral("KUR3"), RateFormat);
    addNumber(QStringLiteral("Stok Çevirim Kuru"), QStringLiteral("KUR4"), RateFormat);
    // The two fields named here, date and currency, are also the two that refuseSecondRowOfDay
    // needs before it checks anything.
    ZorunluAlan = QStringLiteral("TARIH,KODU,");

    // A new row starts on ProgramDate(), the same day that F2 copies into.
    tDBG->onNewRecord.add([](TDDSet &ds) { ds.setValue(QStringLiteral("TARIH"), ProgramDate()); });
    // Registered on beforePost so the duplicate check runs on every save; its exception stops that
    // save.
    tDBG->beforePost.add([this](TDDSet &ds) { refuseSecondRowOfDay(ds); });

    setDateBarField(QStringLiteral("TARIH"));
    // Each entry names the member that receives the created action, its object name, caption,
    // shortcut key and handler; another command needs one more entry here plus its member and
    // method.
    const struct
    {
        QAction **item;
        const char *name;
        QString caption;
        Qt::Key key;
        void (TFKurGir2::*work)();
    } commands[] = {
        {&mnuBuguneKopyala, "mnuBuguneKopyala", QStringLiteral("F2 : Kurları Bugüne Kopyala"),
         Qt::Key_F2, &TFKurGir2::KurlariBuguneKopyala},
        {&mnuMerkezBankasindanAl, "mnuMerkezBankasindanAl",
         QStringLiteral("F3 : Kurları Merkez Bankasından Al"), Qt::Key_F3,
         &TFKurGir2::KurlariMerkezBankasindanAl},
        {&mnuYarinaKopyala, "mnuYarinaKopyala", QStringLiteral("F4 : Yarına Kopyala"), Qt::Key_F4,
         &TFKurGir2::YarinaKopyala},
    };
    for (const auto &command : commands) {
        QAction *item = addMenuItem(QString(), command.caption,
                                    [this, work = command.work] { (this->*work)(); });
        item->setObjectName(QLatin1String(command.name));
        item->setShortcut(QKeySequence(command.key));
        // WidgetWithChildrenShortcut makes F2–F4 fire only while focus is in this form or its
        // children. addAction on the form attaches the shortcut to that scope.
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(item);
        *command.item = item;
    }
}

// Stops a save when another row already holds the same currency on the same day; a second USD row
// for one day throws with the code and the short date in the message.
void TFKurGir2::refuseSecondRowOfDay(TDDSet &ds)
{
    const QString code = ds.value(QStringLiteral("KODU")).toString();
    const QDate day = ds.value(QStringLiteral("TARIH")).toDate();
    // An empty code, an invalid date or a data set without a connection skips the check, and the
    // row is saved unchecked.
    if (code.isEmpty() || !day.isValid() || !ds.connection())
        return;
    QString error;
    // The row's own DOVIZISLID goes along with the code and the day; a found row is reported
    // before any lookup error.
    if (RateRowExists(*ds.connection(), code, day, ds.value(QStringLiteral("DOVIZISLID")), &error))
        throw EException(TranslateText(QStringLiteral("Bu güne ait %1 kuru zaten kayıtlı: %2"))
                             .arg(code, ShortDateText(day)));
    // A lookup that failed without finding a row leaves error set, and it is raised as a stop so
    // the save does not go through unchecked.
    if (!error.isEmpty())
        throw EException(error);
}

// Shared by F2 and F4. The callers have already checked or confirmed the two days.
void TFKurGir2::copyRates(const QDate &from, const QDate &to)
{
    const RateCopyResult result = CopyDayRates(*FSDM->DB, from, to);
    // A failed copy throws before the refilter, so the grid stays as it was.
    if (!result.ok)
        throw EException(TranslateText(QStringLiteral("Kurlar kopyalanamadı: ")) + result.error);
    Filitrele();
    // A count of 0 gives the "already recorded" note; 3 copied rows give "3 döviz kuru
    // kopyalandı."
    Prompts().showInfo(
        result.copied == 0
            ? TranslateText(QStringLiteral("Kopyalanacak yeni kur yok; o günün kurları kayıtlı."))
            : TranslateText(QStringLiteral("%1 döviz kuru kopyalandı.")).arg(result.copied));
}

void TFKurGir2::KurlariBuguneKopyala()
{
    // The date bar's day is the source: with the bar on the day before the working day, that day's
    // rates go onto the working day.
    const QDate selected = SDTP1->date();
    const QDate today = ProgramDate();
    // Copying a day onto itself is refused; the message asks the user to move the bar to the
    // source day.
    if (selected == today)
        throw EException(TranslateText(QStringLiteral("Kurları almak istediğiniz güne gidiniz!")));
    copyRates(selected, today);
}

void TFKurGir2::KurlariMerkezBankasindanAl()
{
    OpenFormWithRights(QStringLiteral("TFKurOku"));
    Filitrele();
}

void TFKurGir2::YarinaKopyala()
{
    const QDate selected = SDTP1->date();
    // addDays carries over month and year ends, so the last day of a year copies to the first day
    // of the next.
    const QDate next = selected.addDays(1);
    // Only a yes answer goes on; no and cancel both leave without copying. The question shows the
    // two days as "source >> target".
    if (!AskYesNoCancel(TranslateText(QStringLiteral("Kurlar Kopyalanacak. "))
                        + ShortDateText(selected) + QStringLiteral(" >> ") + ShortDateText(next)
                        + QLatin1Char(' ') + TranslateText(QStringLiteral("Emin misiniz?"))))
        return;
    copyRates(selected, next);
}
