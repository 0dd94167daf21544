/*
 * Parameterized database tests drive the translation harvest from start to finish. A sample form's
 * texts are collected. HarvestForm records each one as a LANGSENT sentence with a LANGSENTD row
 * for the language. The tests then read the tables back through setup queries. Other tests cover
 * several cases on that same path: stored translations reused across forms, an injected machine
 * lookup, the service reached through the settings, a failed harvest that must leave no rows, the
 * standard forms' harvest command, and the LANGSENTD editor. A plain test at the end checks which
 * main-window parts are collected.
 */
#include "../stdforms/ModalDriver.h"
#include "SampleForms.h"
#include "TranslationFixture.h"

#include "core/Session.h"
#include "core/Translate.h"
#include "core/dataset/CatchStop.h"
#include "core/db/Statements.h"
#include "core/settings/Config.h"
#include "program/shell/MainWindow.h"
#include "support/LocalHttpServer.h"
#include "translation/FormHarvest.h"
#include "translation/RuntimeTranslation.h"
#include "translation/TranslationStore.h"
#include "translation/ui/FormTexts.h"
#include "translation/ui/Harvesting.h"
#include "translation/ui/LangSentD.h"

class Harvest : public TranslationTest
{
protected:
    // The harvest of a form in `language`; with `lookup` the machine is asked.
    HarvestOutcome harvest(QWidget *form, const QString &language, const HarvestLookup &lookup = {})
    {
        // A fresh TranslationStore is opened on the setup database for every call, so each harvest
        // sees whatever rows earlier steps of the test wrote.
        TranslationStore store(*m_sdm->DBSetup);
        return HarvestForm(store, TranslationFormName(form), TranslationBaseName(form), language,
                           CollectFormTexts(form), lookup);
    }
    // Sums both tables, so one number tells whether a harvest added any sentence or translation
    // row at all.
    int rows()
    {
        return setupCount(QStringLiteral("LANGSENT")) + setupCount(QStringLiteral("LANGSENTD"));
    }
};

TEST_P(Harvest, EveryPartIsRecordedOnceAndASecondHarvestAddsNoRows)
{
    SampleForm form;
    const int before = rows();
    // FORNEK below is the form's default name FOrnek upper-cased.
    const HarvestOutcome first = harvest(&form, QStringLiteral("EN"));
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    // Caption, label, button, group box, radio group, list, tabs, action, two grid columns.
    EXPECT_EQ(first.sentencesAdded, 10);
    // A new sentence gets an EN row whose translation is empty, which storedTranslation returns as
    // an empty string.
    EXPECT_EQ(
        storedTranslation(QStringLiteral("FORNEK"), QStringLiteral("LAdi"), QStringLiteral("EN")),
        QString());
    // The radio group is one sentence whose text is its buttons' captions joined by commas in
    // order, not three separate sentences.
    EXPECT_EQ(setupScalar(QStringLiteral("SELECT LANGSENT FROM LANGSENT WHERE FORMNAME = 'FORNEK' "
                                         "AND COMPNAME = 'RGCevap'"))
                  .toString(),
              QStringLiteral("Evet,Hayır,Belki"));
    EXPECT_EQ(storedTranslation(QStringLiteral("FORNEK"), QStringLiteral("RGCevap"),
                                QStringLiteral("EN"), TranslationKind::Items),
              QString());
    EXPECT_EQ(storedTranslation(QStringLiteral("FORNEK"), QStringLiteral("AYazdirOrnek"),
                                QStringLiteral("EN")),
              QString());
    // The action's text was built with a tab and a shortcut after it; only the part before the tab
    // is stored.
    EXPECT_EQ(setupScalar(QStringLiteral("SELECT LANGSENT FROM LANGSENT WHERE COMPNAME = "
                                         "'AYazdirOrnek'"))
                  .toString(),
              QStringLiteral("Yazdır"));
    // Texts the program writes and the radio group's own buttons are left out.
    EXPECT_EQ(setupScalar(QStringLiteral("SELECT COUNT(*) FROM LANGSENT WHERE COMPNAME IN "
                                         "('LMesaj', 'RBEve')"))
                  .toInt(),
              0);
    const int afterFirst = rows();
    // 10 sentences plus one empty EN row for each gives before + 10 + 10.
    EXPECT_EQ(afterFirst, before + 10 + 10);

    // Harvesting the same form in the same language again finds every sentence and translation row
    // already present.
    const HarvestOutcome second = harvest(&form, QStringLiteral("EN"));
    ASSERT_TRUE(second.ok) << second.error.toStdString();
    EXPECT_EQ(rows(), afterFirst);
    EXPECT_EQ(second.sentencesAdded + second.translationsAdded + second.translationsFilled, 0);
}

TEST_P(Harvest, ACaptionTranslatedOnceIsReusedOnAnotherFormAndEmptyRowsAreFilled)
{
    SampleForm first;
    SampleForm other(QStringLiteral("FBaska"));
    ASSERT_TRUE(harvest(&other, QStringLiteral("EN")).ok); // empty rows first
    // Translations are stored only under FORNEK; the FBASKA rows for the same source texts stay
    // empty until the next harvest.
    storeTranslation(QStringLiteral("FORNEK"), QStringLiteral("LAdi"), QStringLiteral("Adı"),
                     QStringLiteral("EN"), QStringLiteral("Name"));
    storeTranslation(QStringLiteral("FORNEK"), QStringLiteral("CBDurum"),
                     QStringLiteral("Açık,Kapalı"), QStringLiteral("EN"),
                     QStringLiteral("Open,Closed"), TranslationKind::Items);
    // Another language is not reused.
    storeTranslation(QStringLiteral("FORNEK"), QStringLiteral("GBKisi"), QStringLiteral("Kişi"),
                     QStringLiteral("DE"), QStringLiteral("Person"));
    const int before = rows();
    // Re-harvesting FBASKA adds no rows but fills its empty EN translations from stored EN
    // translations of the same source text on other forms.
    const HarvestOutcome outcome = harvest(&other, QStringLiteral("EN"));
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(outcome.translationsFilled, 3); // the button from the standard forms' "&Kaydet"
    EXPECT_EQ(
        storedTranslation(QStringLiteral("FBASKA"), QStringLiteral("LAdi"), QStringLiteral("EN")),
        QStringLiteral("Name"));
    EXPECT_EQ(storedTranslation(QStringLiteral("FBASKA"), QStringLiteral("CBDurum"),
                                QStringLiteral("EN"), TranslationKind::Items),
              QStringLiteral("Open,Closed"));
    EXPECT_EQ(storedTranslation(QStringLiteral("FBASKA"), QStringLiteral("BtnKaydet"),
                                QStringLiteral("EN")),
              QStringLiteral("&Save"));
    // Only a DE translation of this source exists, so the EN row stays empty.
    EXPECT_EQ(
        storedTranslation(QStringLiteral("FBASKA"), QStringLiteral("GBKisi"), QStringLiteral("EN")),
        QString());
    // The reused translations show on the other form.
    SetFormTranslator([](QObject *, const QString &) {});
    speak(QStringLiteral("EN"));
    QList<FormTranslationRow> formRows;
    ASSERT_TRUE(CachedFormRows(QStringLiteral("FBASKA"), {}, QStringLiteral("EN"), &formRows));
    ApplyFormTranslations(&other, formRows);
    EXPECT_EQ(other.label->text(), QStringLiteral("Name"));
    // An Items translation is split back into the combo's entries, so entry 0 becomes Open.
    EXPECT_EQ(other.combo->itemText(0), QStringLiteral("Open"));
}

TEST_P(Harvest, TheMachineIsAskedUntilItFirstFails)
{
    SampleForm form;
    QStringList asked;
    int answers = 2;
    const HarvestLookup lookup = [&](const QString &text) {
        asked << text;
        MachineTranslationResult result;
        // The post-decrement tests the old value: with 2, calls one and two succeed, and call
        // three sees 0 and fails.
        if (answers-- > 0) {
            result.ok = true;
            result.text = QStringLiteral("[en] ") + text;
        } else {
            result.error = QStringLiteral("servis yok");
        }
        return result;
    };
    const HarvestOutcome outcome = harvest(&form, QStringLiteral("EN"), lookup);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    // Three texts are sent: the caption, the label, then the one that fails; after that failure
    // nothing more is asked.
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(outcome.machineError, QStringLiteral("servis yok"));
    EXPECT_EQ(
        storedTranslation(QStringLiteral("FORNEK"), QStringLiteral("FOrnek"), QStringLiteral("EN")),
        QStringLiteral("[en] Örnek Form"));
    // The caption and "Adı" were answered; the grid's "Adı" takes the label's answer.
    EXPECT_EQ(
        setupScalar(QStringLiteral("SELECT COUNT(*) FROM LANGSENTD D INNER JOIN LANGSENT S ON "
                                   "S.LANGSENTID = D.LANGSENTID WHERE S.FORMNAME = 'FORNEK' "
                                   "AND D.TRANSLATION LIKE '[en] %'"))
            .toInt(),
        3);
    // A grid column's component is the grid's name joined to its field, DBGOrnek plus ADI. It
    // takes the label's answer for the same text rather than asking again.
    EXPECT_EQ(storedTranslation(QStringLiteral("FORNEK"), QStringLiteral("DBGOrnekADI"),
                                QStringLiteral("EN")),
              QStringLiteral("[en] Adı"));
}

TEST_P(Harvest, TheStandInServiceTranslatesThroughTheSettings)
{
    LocalHttpServer service;
    service.serve(
        "/ajax/services/language/translate",
        {200, "application/json; charset=utf-8",
         R"({"responseData":{"translatedText":"\u00d6rnek \u0026amp; Form"},"responseStatus":200})"});
    // The two settings written here are a switch set to 1 and the address of this local server;
    // the single request checked below shows that LookupTranslation used them.
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"),
                QStringLiteral("1"));
    WriteConfig(QStringLiteral("LANG"), QStringLiteral("Ceviri Servisi Adresi"), service.url({}));
    speak(QStringLiteral("EN"));
    QLabel alone(QStringLiteral("Tek"));
    alone.setObjectName(QStringLiteral("FTek"));
    alone.setWindowTitle(QStringLiteral("Tek Başına"));
    TranslationStore store(*m_sdm->DBSetup);
    // The form name is passed already upper-cased, and no base name is given. The window title is
    // the text sent, as the request target shows.
    const HarvestOutcome outcome = HarvestForm(
        store, QStringLiteral("FTEK"), {}, QStringLiteral("EN"), CollectFormTexts(&alone),
        [](const QString &text) { return LookupTranslation(text, QStringLiteral("EN")); });
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(
        storedTranslation(QStringLiteral("FTEK"), QStringLiteral("FTek"), QStringLiteral("EN")),
        QStringLiteral("Örnek & Form")); // "\u0026amp;" is an escaped "&amp;"
    // Exactly one request was sent; it carries the title in UTF-8 percent form and the language
    // pair tr|en.
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_TRUE(
        service.requests().first().target.endsWith("q=Tek%20Ba%C5%9F%C4%B1na&langpair=tr%7Cen"));
}

// A row refused in the middle of the harvest leaves the tables as they were.
TEST_P(Harvest, ARefusedRowWritesNothing)
{
    // SQLite cannot add a CHECK constraint through ALTER TABLE, so there a trigger aborts the same
    // insert of the BtnKaydet row.
    if (backend() == DatabaseBackend::SQLite)
        setupExec(QStringLiteral("CREATE TRIGGER REFUSE_SAVE BEFORE INSERT ON LANGSENT WHEN "
                                 "NEW.COMPNAME = 'BtnKaydet' BEGIN SELECT RAISE(ABORT, 'refused'); "
                                 "END"));
    else
        setupExec(QStringLiteral("ALTER TABLE LANGSENT ADD CONSTRAINT REFUSE_SAVE CHECK (COMPNAME "
                                 "<> 'BtnKaydet')"));
    SampleForm form;
    const int before = rows();
    const QString counter
        = QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'LANGSENT'");
    // The SAYACLAR counter for LANGSENT is read before the harvest; an unchanged value afterwards
    // means its step was undone along with the rows.
    const int counterBefore = setupScalar(counter).toInt();
    const HarvestOutcome outcome = harvest(&form, QStringLiteral("EN"));
    EXPECT_FALSE(outcome.ok);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(setupScalar(counter).toInt(), counterBefore);
}

TEST_P(Harvest, NamesLongerThanTheColumnAreRefusedAndTold)
{
    SampleForm form;
    // 1 + 60 = 61 characters, longer than the name column takes.
    const QString longName = QStringLiteral("L") + QString(60, QLatin1Char('x'));
    form.label->setObjectName(longName);
    const HarvestOutcome outcome = harvest(&form, QStringLiteral("EN"));
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    // A component whose name is too long is skipped and listed while the harvest still succeeds,
    // so FORNEK gets 9 of its 10 sentences.
    EXPECT_EQ(outcome.refused, QStringList{longName});
    EXPECT_EQ(setupScalar(QStringLiteral("SELECT COUNT(*) FROM LANGSENT WHERE FORMNAME = 'FORNEK'"))
                  .toInt(),
              9);
    // A form name that is too long makes the whole harvest fail instead.
    SampleForm named(QStringLiteral("F") + QString(60, QLatin1Char('y')));
    const HarvestOutcome refused = harvest(&named, QStringLiteral("EN"));
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.isEmpty());
}

TEST_P(Harvest, TercumeEtHarvestsTheInheritedPartsOnceThenTheForm)
{
    SampleStdForm form;
    SetFormBeingTranslated(&form);
    // In Turkish, HarvestFormBeingTranslated throws EException with a refusal message rather than
    // writing anything.
    speak(QStringLiteral("tr"));
    try {
        HarvestFormBeingTranslated();
        ADD_FAILURE() << "harvested in Turkish";
    } catch (const EException &stop) {
        EXPECT_EQ(stop.message(), QStringLiteral("Türkçe olduğu için çevrilmez."));
    }
    speak(QStringLiteral("IT"));
    const int before = rows();
    HarvestFormBeingTranslated();
    // Parts inherited from the standard form are recorded under FSTDDEV; more than 20 IT rows
    // there shows they were harvested.
    EXPECT_GT(setupScalar(QStringLiteral("SELECT COUNT(*) FROM LANGSENTD D INNER JOIN LANGSENT S "
                                         "ON S.LANGSENTID = D.LANGSENTID WHERE S.FORMNAME = "
                                         "'FSTDDEV' AND D.LANGCODE = 'IT'"))
                  .toInt(),
              20);
    // Inherited parts are not recorded again under the form's own name.
    EXPECT_EQ(setupScalar(QStringLiteral("SELECT COUNT(*) FROM LANGSENT WHERE FORMNAME = "
                                         "'FORNEKSTD' AND COMPNAME = 'AEkle'"))
                  .toInt(),
              0);
    // The form's own editor is recorded under FORNEKSTD with the component LADI and an empty IT
    // translation.
    EXPECT_EQ(storedTranslation(QStringLiteral("FORNEKSTD"), QStringLiteral("LADI"),
                                QStringLiteral("IT")),
              QString());
    const int afterFirst = rows();
    EXPECT_GT(afterFirst, before);
    // A second harvest of the same form in the same language adds no rows.
    HarvestFormBeingTranslated();
    EXPECT_EQ(rows(), afterFirst);
    EXPECT_EQ(m_prompts.plains.size(), 2); // each harvest tells its outcome
}

TEST_P(Harvest, UseOnEveryFormChangesEveryCaptionWithTheSameSource)
{
    SampleForm first;
    SampleForm other(QStringLiteral("FBaska"));
    ASSERT_TRUE(harvest(&first, QStringLiteral("EN")).ok);
    ASSERT_TRUE(harvest(&other, QStringLiteral("EN")).ok);
    // Gives only FORNEK's group box an EN translation; FBASKA's row with the same source stays
    // empty.
    setupExec(QStringLiteral("UPDATE LANGSENTD SET TRANSLATION = 'Person' WHERE LANGSENTID = "
                             "(SELECT LANGSENTID FROM LANGSENT WHERE FORMNAME = 'FORNEK' AND "
                             "COMPNAME = 'GBKisi')"));
    speak(QStringLiteral("EN"));
    UserLevel = 9;
    TFLangSentD editor;
    editor.tDBG->eFilter = QStringLiteral("LANGCODE = 'EN'");
    editor.show();
    ASSERT_TRUE(editor.tDBG->isActive());
    ASSERT_TRUE(editor.tDBG->locate(QStringLiteral("TRANSLATION"), QStringLiteral("Person")));
    EXPECT_EQ(editor.ACogalt->text(), QStringLiteral("&Tüm Formlarda Çevir"));
    // A Yes answer is queued before the command runs, so the confirmation question it asks is
    // answered with Yes.
    m_prompts.answers.push_back(UserPrompts::Answer::Yes);
    ASSERT_TRUE(editor.ACogalt->isEnabled());
    editor.ACogalt->trigger();
    ASSERT_FALSE(m_prompts.questions.isEmpty())
        << m_prompts.allMessages().join(QLatin1Char('\n')).toStdString();
    // The question text is matched exactly, including its double space.
    EXPECT_EQ(m_prompts.questions.last(),
              QStringLiteral("Tüm Formlarda Kişi  Çevrilecektir. Onaylayınız"));
    EXPECT_EQ(
        storedTranslation(QStringLiteral("FBASKA"), QStringLiteral("GBKisi"), QStringLiteral("EN")),
        QStringLiteral("Person"));
    // The editor's current row still shows the translation after the command has run.
    EXPECT_EQ(editor.tDBG->value(QStringLiteral("TRANSLATION")).toString(),
              QStringLiteral("Person"));
    // A row without a translation is refused before any change.
    ASSERT_TRUE(editor.tDBG->locate(QStringLiteral("COMPNAME"), QStringLiteral("LAdi")));
    const int asked = m_prompts.questions.size();
    editor.ACogalt->trigger();
    // No new question was asked, which shows the refusal came before any confirmation.
    EXPECT_EQ(m_prompts.questions.size(), asked);
    EXPECT_TRUE(m_prompts.allMessages().contains(
        QStringLiteral("Çevirisi yapılmamış. Önce çevirisini giriniz.")));
}

TEST_P(Harvest, TheEditorShowsTheRowsWithTheirSourceAndKeepsComputedColumnsReadOnly)
{
    SampleForm first;
    ASSERT_TRUE(harvest(&first, QStringLiteral("EN")).ok);
    speak(QStringLiteral("EN"));
    UserLevel = 9;
    TFLangSentD editor;
    editor.tDBG->eFilter = QStringLiteral("LANGSENTID IN (SELECT LANGSENTID FROM LANGSENT WHERE "
                                          "FORMNAME = 'FORNEK') AND LANGCODE = 'EN'");
    editor.show();
    ASSERT_TRUE(editor.tDBG->isActive());
    // 10 is FORNEK's sentence count, each with one EN row.
    EXPECT_EQ(editor.tDBG->recordCount(), 10);
    ASSERT_TRUE(editor.tDBG->locate(QStringLiteral("COMPNAME"), QStringLiteral("LAdi")));
    // CAPTION and FORMNAME come from the joined LANGSENT row; this is why CAPTION is checked as
    // not editable below.
    EXPECT_EQ(editor.tDBG->value(QStringLiteral("CAPTION")).toString(), QStringLiteral("Adı"));
    EXPECT_EQ(editor.tDBG->value(QStringLiteral("FORMNAME")).toString(), QStringLiteral("FORNEK"));
    const QModelIndex caption = editor.DBG->model()->index(
        editor.tDBG->currentRow(), editor.DBG->columnOf(QStringLiteral("CAPTION")));
    const QModelIndex translation = editor.DBG->model()->index(
        editor.tDBG->currentRow(), editor.DBG->columnOf(QStringLiteral("TRANSLATION")));
    EXPECT_FALSE(editor.DBG->model()->flags(caption) & Qt::ItemIsEditable);
    EXPECT_TRUE(editor.DBG->model()->flags(translation) & Qt::ItemIsEditable);
    ASSERT_TRUE(editor.DBG->model()->setData(translation, QStringLiteral("Name")));
    ASSERT_TRUE(editor.tDBG->post()) << editor.tDBG->lastError().text.toStdString();
    EXPECT_EQ(
        storedTranslation(QStringLiteral("FORNEK"), QStringLiteral("LAdi"), QStringLiteral("EN")),
        QStringLiteral("Name"));
    // 501 characters, one over the limit. post raises a stop, which CatchStop catches, returning
    // false and filling stop with the message.
    ASSERT_TRUE(editor.DBG->model()->setData(translation, QString(501, QLatin1Char('x'))));
    QString stop;
    EXPECT_FALSE(CatchStop([&] { editor.tDBG->post(); }, &stop));
    EXPECT_EQ(stop, QStringLiteral("Çeviri en çok 500 karakter olabilir."));
    // Cancels the refused edit so the sort below re-reads an unmodified list.
    editor.tDBG->cancel();
    // Sorting by a column of the text re-reads the list.
    EXPECT_TRUE(editor.DBG->sortByField(QStringLiteral("COMPNAME"), Qt::AscendingOrder));
    EXPECT_EQ(editor.tDBG->recordCount(), 10);
}

// Instantiates every Harvest test once for each database backend the macro supplies; backend()
// tells a run which one it has.
INSTANTIATE_DB_TEST(Harvest);

// The main window's menus and commands are its parts; the open forms' tabs and the status bar
// show what the program writes.
TEST(HarvestParts, TheMainWindowOffersItsCommandsButNotItsTabsOrStatus)
{
    TFMain window;
    QStringList names;
    // Collects only the component names, enough to check which parts are offered.
    for (const HarvestItem &item : CollectFormTexts(&window))
        names << item.component;
    for (const char *part : {"FMain", "mnuSistem", "mnuKurulusIslemleri", "BTNUYE", "mnuRaporF401"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(part))) << part;
    for (const char *part : {"PCForms", "SBPanel0", "SBPanel1", "AFormCeviriTablosu"})
        EXPECT_FALSE(names.contains(QString::fromLatin1(part))) << part;
}
