/*
 * Builds the translation editor over LANGSENTD. The grid's query adds the sentence's form,
 * component, source text and English translation through subselects, and field declarations mark
 * which columns can be typed. Rows are checked before posting, and every post or delete drops the
 * session's translation cache. A toolbar check box switches machine translation, and menu items
 * harvest the form being translated or the data modules, then reread the grid. The inherited copy
 * action is rewired to spread a caption translation to all forms.
 */
#include "translation/ui/LangSentD.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"
#include "stdforms/ui/DialogLook.h"
#include "translation/RuntimeTranslation.h"
#include "translation/SentenceKey.h"
#include "translation/TranslationStore.h"
#include "translation/ui/Harvesting.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QShowEvent>
#include <QToolBar>

namespace {

// The text's form, component and source, and the English translation of the same text and
// kind, beside the row's own columns.
const QString kColumns = QStringLiteral(
    "LANGSENTD.LANGSENTDID, LANGSENTD.LANGSENTID, LANGSENTD.LANGCODE, LANGSENTD.TRANSLATION, "
    "LANGSENTD.CTYPE, "
    "(SELECT S.FORMNAME FROM LANGSENT S WHERE S.LANGSENTID = LANGSENTD.LANGSENTID) AS FORMNAME, "
    "(SELECT S.COMPNAME FROM LANGSENT S WHERE S.LANGSENTID = LANGSENTD.LANGSENTID) AS COMPNAME, "
    "(SELECT S.LANGSENT FROM LANGSENT S WHERE S.LANGSENTID = LANGSENTD.LANGSENTID) AS CAPTION, "
    "(SELECT MIN(E.TRANSLATION) FROM LANGSENTD E WHERE E.LANGSENTID = LANGSENTD.LANGSENTID AND "
    "E.LANGCODE = 'EN' AND COALESCE(E.CTYPE, 0) = COALESCE(LANGSENTD.CTYPE, 0)) AS ENTRANSLATION");

// Adds a field to the data set with its grid label, read as UTF-8, and whether typing into it is
// allowed.
void declare(TDDSet *ds, const char *name, FieldKind kind, int size, const char *label,
             bool readOnly)
{
    TField *field = ds->addField(QString::fromLatin1(name), kind, size);
    field->displayLabel = QString::fromUtf8(label);
    field->readOnly = readOnly;
}

// True only when the query runs and returns a row, so a failed query counts as a missing sentence.
bool sentenceExists(TVorlindDB &db, const QVariant &id)
{
    SqlQuery query(db);
    return query.exec(QStringLiteral("SELECT 1 FROM LANGSENT WHERE LANGSENTID = ?"), {id})
           && query.next();
}

} // namespace

TFLangSentD::TFLangSentD(QWidget *parent)
    : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FLangSentD"));
    setWindowTitle(QStringLiteral("Translations"));
    resize(1100, 620);
    // The setup connection is only set when the shared data module exists.
    if (FSDM)
        tDBG->setConnection(FSDM->DBSetup);
    tDBG->eTableName = QStringLiteral("LANGSENTD");
    tDBG->eColumns = kColumns;
    tDBG->eOrder = QStringLiteral("LANGSENTDID");
    tDBG->setKeyFields({QStringLiteral("LANGSENTDID")});
    // The subselect columns, LANGCODE and the id are read-only; TRANSLATION, CTYPE and LANGSENTID
    // are the ones typed in.
    declare(tDBG, "FORMNAME", FieldKind::String, kFormNameLength, "Form Name", true);
    declare(tDBG, "COMPNAME", FieldKind::String, kComponentNameLength, "Comp Name", true);
    declare(tDBG, "LANGCODE", FieldKind::String, kLanguageCodeLength, "Language", true);
    declare(tDBG, "ENTRANSLATION", FieldKind::String, kTranslationLength, "English Translation",
            true);
    declare(tDBG, "TRANSLATION", FieldKind::String, kTranslationLength, "Translation", false);
    declare(tDBG, "CTYPE", FieldKind::Integer, 0, "Capt/Items(0/1)", false);
    declare(tDBG, "LANGSENTDID", FieldKind::AutoInc, 0, "LANGSENTDID", true);
    declare(tDBG, "LANGSENTID", FieldKind::Integer, 0, "LANGSENTID", false);
    declare(tDBG, "CAPTION", FieldKind::String, kSentenceLength, "Caption", true);

    // Another language than English and Turkish is translated from the English texts.
    const bool fromEnglish = !IsTurkishLanguage(LanguageCode)
                             && StoredLanguageCode(LanguageCode) != QLatin1String("EN");
    // Copies the column and sets its visibility. For a third language FORMNAME, COMPNAME and
    // CAPTION are hidden and ENTRANSLATION is shown; for English or Turkish it is the reverse.
    auto shown = [](GridColumn column, bool visible) {
        column.visible = visible;
        return column;
    };
    DBG->setColumns(
        {shown(GridColumn::text(QStringLiteral("FORMNAME"), QStringLiteral("Form Name"), 120),
               !fromEnglish),
         shown(GridColumn::text(QStringLiteral("COMPNAME"), QStringLiteral("Comp Name"), 140),
               !fromEnglish),
         shown(GridColumn::text(QStringLiteral("CAPTION"), QStringLiteral("Caption"), 220),
               !fromEnglish),
         shown(GridColumn::text(QStringLiteral("ENTRANSLATION"),
                                QStringLiteral("English Translation"), 220),
               fromEnglish),
         GridColumn::text(QStringLiteral("TRANSLATION"), QStringLiteral("Translation"), 260),
         GridColumn::number(QStringLiteral("CTYPE"), QStringLiteral("Capt/Items(0/1)"),
                            QStringLiteral("0"), 100),
         GridColumn::text(QStringLiteral("LANGCODE"), QStringLiteral("Language"), 70),
         GridColumn::number(QStringLiteral("LANGSENTID"), QStringLiteral("LANGSENTID"),
                            QStringLiteral("0"), 90),
         GridColumn::text(QStringLiteral("LANGSENTDID"), QStringLiteral("LANGSENTDID")).hidden()});

    // New rows take the session's stored language code, kind 0 (caption) and an empty translation;
    // LANGSENTID is left to be typed.
    tDBG->onNewRecord.add([](TDDSet &ds) {
        ds.setValue(QStringLiteral("LANGCODE"), StoredLanguageCode(LanguageCode));
        ds.setValue(QStringLiteral("CTYPE"), 0);
        ds.setValue(QStringLiteral("TRANSLATION"), QString());
    });
    // checkRow raises a stop on a row whose sentence is missing, whose translation is too long or
    // whose kind is not 0 or 1.
    tDBG->beforePost.add([this](TDDSet &ds) { checkRow(ds); });
    // Both after a post and after a delete the cache is dropped, or it would keep showing the old
    // translation.
    tDBG->afterPost.add([](TDDSet &) { InvalidateTranslationCache(); });
    tDBG->afterDelete.add([](TDDSet &) { InvalidateTranslationCache(); });

    // Both widgets sit on the navigation toolbar, the picture before the check box.
    CBG = new QCheckBox(QStringLiteral("Google Translation Aktif"), BMBarDBNav);
    CBG->setObjectName(QStringLiteral("CBG"));
    PGoogle = new QLabel(BMBarDBNav);
    PGoogle->setObjectName(QStringLiteral("PGoogle"));
    PGoogle->setPixmap(DialogIcon(DialogIconKind::Information).pixmap(20, 20));
    PGoogle->setCursor(Qt::PointingHandCursor);
    PGoogle->setContentsMargins(12, 0, 4, 0);
    // The label's clicks are routed to this form's eventFilter, which flips the check box on
    // release.
    KeepOwnDoubleClick(PGoogle);
    PGoogle->installEventFilter(this);
    BMBarDBNav->addWidget(PGoogle);
    BMBarDBNav->addWidget(CBG);
    // If the setting can't be changed, the box is put back without firing toggled again.
    connect(CBG, &QCheckBox::toggled, this, [this](bool on) {
        if (!SetMachineTranslationEnabled(on)) {
            const QSignalBlocker block(CBG);
            CBG->setChecked(!on);
        }
    });

    // After harvesting, the grid is reopened at its first row and the editor takes focus back.
    evrimYap1 = addMenuItem(QString(), QStringLiteral("Tercüme et"), [this] {
        HarvestFormBeingTranslated();
        reread(0);
        activateWindow();
        DBG->setFocus();
    });
    evrimYap1->setObjectName(QStringLiteral("evrimYap1"));
    DMveSDMninevriminiYap1
        = addMenuItem(QString(), QStringLiteral("Data Module Tercüme Et"), [this] {
              HarvestDataModules();
              reread(0);
          });
    DMveSDMninevriminiYap1->setObjectName(QStringLiteral("DMveSDMninevriminiYap1"));

    // The inherited copy button gives a translation to every form instead of copying the row.
    disconnect(ACogalt, &QAction::triggered, nullptr, nullptr);
    // Every receiver of triggered is disconnected first, so only the handler below runs; it acts
    // only while the action is enabled, and runs under runGuarded.
    ACogalt->setText(QStringLiteral("&Tüm Formlarda Çevir"));
    connect(ACogalt, &QAction::triggered, this, [this] {
        if (ACogalt->isEnabled())
            runGuarded([this] { TumFormlardaCevir(); });
    });
}

void TFLangSentD::showEvent(QShowEvent *event)
{
    // Only a show the program asks for syncs the box with the settings, with signals blocked, so
    // showing the form never writes the setting back.
    if (!event->spontaneous()) {
        const QSignalBlocker block(CBG);
        CBG->setChecked(CurrentTranslationSettings().machine);
    }
    TFStdDev::showEvent(event);
}

bool TFLangSentD::eventFilter(QObject *watched, QEvent *event)
{
    // A release on the picture toggles the box, which fires toggled and changes the setting; the
    // event goes no further.
    if (watched == PGoogle && event->type() == QEvent::MouseButtonRelease) {
        CBG->toggle();
        return true;
    }
    return TFStdDev::eventFilter(watched, event);
}

void TFLangSentD::checkRow(TDDSet &ds)
{
    // A null id, no connection, or no LANGSENT row with that id all stop the post.
    const QVariant sentence = ds.value(QStringLiteral("LANGSENTID"));
    if (sentence.isNull() || !ds.connection() || !sentenceExists(*ds.connection(), sentence))
        RaiseStop(TranslateText(QStringLiteral("Bu numarada bir çeviri metni (LANGSENT) yok.")));
    // The length is QString::size, counted in UTF-16 code units, against kTranslationLength.
    if (ds.value(QStringLiteral("TRANSLATION")).toString().size() > kTranslationLength)
        RaiseStop(TranslateText(QStringLiteral("Çeviri en çok 500 karakter olabilir.")));
    // An empty kind passes; any value other than 0 or 1, such as 2, stops.
    const QVariant kind = ds.value(QStringLiteral("CTYPE"));
    if (!kind.isNull() && kind.toInt() != 0 && kind.toInt() != 1)
        RaiseStop(TranslateText(QStringLiteral("Capt/Items(0/1) 0 ya da 1 olabilir.")));
}

void TFLangSentD::reread(int row)
{
    // If the reopen fails, the grid is left as it is.
    if (!tDBG->CloseOpen())
        return;
    const int count = tDBG->recordCount();
    // The row is clamped into range: row 7 of 5 records becomes 4. With no records nothing is
    // selected.
    if (count > 0)
        tDBG->setCurrentRow(qBound(0, row, count - 1));
}

void TFLangSentD::TumFormlardaCevir()
{
    // Only a caption row with a typed translation can be spread; list item rows (kind 1) are
    // refused.
    if (!tDBG->isActive() || tDBG->isEmpty())
        RaiseStop(TranslateText(QStringLiteral("Kayıt Yok!")));
    const QString translation = tDBG->value(QStringLiteral("TRANSLATION")).toString();
    if (translation.isEmpty())
        RaiseStop(TranslateText(QStringLiteral("Çevirisi yapılmamış. Önce çevirisini giriniz.")));
    if (tDBG->value(QStringLiteral("CTYPE")).toInt() != int(TranslationKind::Caption))
        RaiseStop(TranslateText(
            QStringLiteral("Liste çevirileri (Capt/Items 1) tüm formlara aktarılmaz.")));
    const QString caption = tDBG->value(QStringLiteral("CAPTION")).toString();
    // Any answer but yes leaves the store untouched.
    if (!AskYesNoCancel(QStringLiteral("Tüm Formlarda ") + caption
                        + QStringLiteral("  Çevrilecektir. Onaylayınız")))
        return;
    // The row is kept before the grid is reopened, so the cursor comes back to it.
    const int row = tDBG->currentRow();
    // copyToAllForms writes the translation, for the row's language, to every caption with this
    // source text. The changed count is not shown.
    TranslationStore store(*tDBG->connection());
    int changed = 0;
    if (!store.copyToAllForms(caption, tDBG->value(QStringLiteral("LANGCODE")).toString(),
                              translation, &changed))
        RaiseStop(store.failure().text);
    InvalidateTranslationCache();
    reread(row);
}
