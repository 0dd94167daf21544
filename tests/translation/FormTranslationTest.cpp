/*
 * Tests how the form translator fills a form's texts from stored translation rows. After the base
 * fixture, SetUp installs TranslateFormInto as the translator used for forms. Each test stores
 * rows keyed by form name, component and language, picks a language with speak(), and builds a
 * sample form. It then checks the captions, labels, item lists, grid headers and fonts.
 * TranslateForm later switches an open form to another language, including back to the designed
 * Turkish texts. The suite runs on both backends.
 */
#include "SampleForms.h"
#include "TranslationFixture.h"

#include "core/Session.h"
#include "core/Translate.h"
#include "core/db/VorlindDB.h"
#include "core/settings/Config.h"
#include "stdforms/ui/DataEditors.h"
#include "translation/ui/FormTranslator.h"

#include <QTest>

class FormTranslation : public TranslationTest
{
protected:
    void SetUp() override
    {
        TranslationTest::SetUp();
        // The translator is installed only when the base fixture neither failed nor skipped.
        if (!HasFatalFailure() && !IsSkipped())
            SetFormTranslator(TranslateFormInto);
    }
};

TEST_P(FormTranslation, AStandardFormTakesTheInheritedRowsAndItsOwnAndGoesBackToTurkish)
{
    // A row whose component is the form's own name translates the window title, which the caption
    // menu item follows.
    storeTranslation(QStringLiteral("FORNEKSTD"), QStringLiteral("FOrnekStd"),
                     QStringLiteral("Döviz Cinsleri"), QStringLiteral("EN"),
                     QStringLiteral("Currencies"));
    storeTranslation(QStringLiteral("FORNEKSTD"), QStringLiteral("LADI"), QStringLiteral("Adı"),
                     QStringLiteral("EN"), QStringLiteral("Name"));
    // An own row of an inherited part wins over the standard forms' row.
    storeTranslation(QStringLiteral("FORNEKSTD"), QStringLiteral("Kapat"), QStringLiteral("Kapa&t"),
                     QStringLiteral("EN"), QStringLiteral("&Quit"));
    speak(QStringLiteral("EN"));
    SampleStdForm form;
    form.show();
    QLabel *label = form.findChild<QLabel *>(QStringLiteral("LADI"));
    ASSERT_NE(label, nullptr);
    // AEkle has no row under this form, so "&Add" comes from the rows shared by the standard
    // forms.
    EXPECT_EQ(form.AEkle->text(), QStringLiteral("&Add"));
    EXPECT_EQ(form.Kapat->text(), QStringLiteral("&Quit"));
    EXPECT_EQ(label->text(), QStringLiteral("Name"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Currencies"));
    EXPECT_EQ(form.mnuFormCaption->text(), QStringLiteral("Currencies"));
    // DesignText maps the translated caption back to its designed Turkish text.
    EXPECT_EQ(DesignText(&form, form.windowTitle()), QStringLiteral("Döviz Cinsleri"));

    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Ctrl+Alt+T on the grid switches the form back to its designed texts. The trailing space in
    // "&Ekle " is part of that designed text.
    QTest::keyClick(form.DBG, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(form.AEkle->text(), QStringLiteral("&Ekle "));
    EXPECT_EQ(label->text(), QStringLiteral("Adı"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Döviz Cinsleri"));
    EXPECT_EQ(form.mnuFormCaption->text(), QStringLiteral("Döviz Cinsleri"));
    form.AGerman->trigger();
    EXPECT_EQ(form.AEkle->text(), QStringLiteral("&Neu"));
    // With no German row for the label, it keeps the Turkish text rather than the English one
    // shown before.
    EXPECT_EQ(label->text(), QStringLiteral("Adı")); // no German row of its own
    form.AEnglish->trigger();
    EXPECT_EQ(form.Kapat->text(), QStringLiteral("&Quit"));
}

TEST_P(FormTranslation, ItemListsGoToTheItemsThatExistAndEveryKindOfPartIsTranslated)
{
    const QString form = QStringLiteral("FORNEK");
    const QString en = QStringLiteral("EN");
    // Item lists are comma separated and matched by position. Only two of the three designed items
    // have a translation, so the third stays "Belki".
    storeTranslation(form, QStringLiteral("RGCevap"), QStringLiteral("Evet,Hayır,Belki"), en,
                     QStringLiteral("Yes,No"), TranslationKind::Items);
    storeTranslation(form, QStringLiteral("CBDurum"), QStringLiteral("Açık,Kapalı"), en,
                     QStringLiteral("Open, Closed, Spare"), TranslationKind::Items);
    storeTranslation(form, QStringLiteral("PCSayfa"), QStringLiteral("Genel,Detay"), en,
                     QStringLiteral("General,Details"), TranslationKind::Items);
    storeTranslation(form, QStringLiteral("GBKisi"), QStringLiteral("Kişi"), en,
                     QStringLiteral("Person"));
    storeTranslation(form, QStringLiteral("AYazdirOrnek"), QStringLiteral("Yazdır"), en,
                     QStringLiteral("Print"));
    storeTranslation(form, QStringLiteral("DBGOrnekKODU"), QStringLiteral("Kodu"), en,
                     QStringLiteral("Code"));
    // This label shows its designed text even though a row exists for it, as the check further
    // down confirms.
    storeTranslation(form, QStringLiteral("LMesaj"), QStringLiteral("3 kayıt okundu"), en,
                     QStringLiteral("stale text"));
    // An empty English text leaves the Turkish one in place, and the German row is not used
    // instead.
    storeTranslation(form, QStringLiteral("LAdi"), QStringLiteral("Adı"), en, QString());
    storeTranslation(form, QStringLiteral("LAdi"), QStringLiteral("Adı"), QStringLiteral("DE"),
                     QStringLiteral("Name (de)"));
    // LYok names no widget on the form.
    storeTranslation(form, QStringLiteral("LYok"), QStringLiteral("Yok"), en,
                     QStringLiteral("Nowhere"));
    speak(en);
    SampleForm sample;
    sample.show();
    const QList<QAbstractButton *> radios = sample.radios->buttons();
    EXPECT_EQ(radios.at(0)->text(), QStringLiteral("Yes"));
    EXPECT_EQ(radios.at(1)->text(), QStringLiteral("No"));
    EXPECT_EQ(radios.at(2)->text(), QStringLiteral("Belki"));
    EXPECT_EQ(sample.combo->itemText(0), QStringLiteral("Open"));
    EXPECT_EQ(sample.combo->itemText(1), QStringLiteral("Closed"));
    EXPECT_EQ(sample.combo->count(), 2);
    EXPECT_EQ(sample.combo->currentIndex(), 1);
    EXPECT_EQ(sample.tabs->tabText(1), QStringLiteral("Details"));
    EXPECT_EQ(sample.box->title(), QStringLiteral("Person"));
    // The translated action text keeps its shortcut after the tab.
    EXPECT_EQ(sample.print->text(), QStringLiteral("Print\tCtrl+P"));
    // The grid's designed captions keep the Turkish text. Only the shown header changes.
    EXPECT_EQ(sample.grid->designedCaptions().first().second, QStringLiteral("Kodu"));
    EXPECT_EQ(sample.message->text(), QStringLiteral("3 kayıt okundu"));
    EXPECT_EQ(sample.label->text(), QStringLiteral("Adı")); // empty translation, German ignored

    // Translating into Turkish brings back the designed texts, including the full item list.
    TranslateForm(&sample, QStringLiteral("TR"));
    EXPECT_EQ(radios.at(0)->text(), QStringLiteral("Evet"));
    EXPECT_EQ(sample.combo->itemText(1), QStringLiteral("Kapalı"));
    EXPECT_EQ(sample.tabs->tabText(1), QStringLiteral("Detay"));
    EXPECT_EQ(sample.print->text(), QStringLiteral("Yazdır\tCtrl+P"));
}

TEST_P(FormTranslation, GridColumnsShowTheirTranslationOnceTheListIsOpen)
{
    // The row's component joins DBGOrnek with the field name ADI, and it reaches the header only
    // after the data set opens.
    storeTranslation(QStringLiteral("FORNEK"), QStringLiteral("DBGOrnekADI"), QStringLiteral("Adı"),
                     QStringLiteral("EN"), QStringLiteral("Name"));
    speak(QStringLiteral("EN"));
    SampleForm sample;
    TDDSet currencies;
    currencies.eTableName = QStringLiteral("DOVIZ");
    sample.grid->setDataSet(&currencies);
    sample.show();
    ASSERT_TRUE(currencies.open());
    const int column = sample.grid->columnOf(QStringLiteral("ADI"));
    ASSERT_GE(column, 0);
    EXPECT_EQ(sample.grid->model()->headerData(column, Qt::Horizontal).toString(),
              QStringLiteral("Name"));
    // A lower-case "tr" is accepted as Turkish.
    TranslateForm(&sample, QStringLiteral("tr"));
    EXPECT_EQ(sample.grid->model()->headerData(column, Qt::Horizontal).toString(),
              QStringLiteral("Adı"));
    // currencies is destroyed before sample, so the grid is detached first to avoid it keeping a
    // pointer to a destroyed data set.
    sample.grid->setDataSet(nullptr);
}

TEST_P(FormTranslation, GeorgianSwitchesEveryFormToItsFontWithoutAnyRow)
{
    // The font comes only from the config entry for "ka". No translation rows are stored, so the
    // label text stays Turkish.
    WriteConfig(QStringLiteral("Font"), QStringLiteral("ka language Font Name"),
                QStringLiteral("Sylfaen"));
    speak(QStringLiteral("ka"));
    SampleForm sample;
    sample.show();
    EXPECT_EQ(sample.font().family(), QStringLiteral("Sylfaen"));
    EXPECT_EQ(sample.label->font().family(), QStringLiteral("Sylfaen"));
    EXPECT_EQ(sample.grid->rowFont().family(), QStringLiteral("Sylfaen"));
    EXPECT_EQ(sample.label->text(), QStringLiteral("Adı"));
}

// A data-aware list shows its items translated and still stores the Turkish item.
TEST_P(FormTranslation, ATranslatedListStillStoresTheDesignedText)
{
    class StatusForm : public TFStdDev
    {
    public:
        StatusForm()
        {
            setObjectName(QStringLiteral("FDurum"));
            setWindowTitle(QStringLiteral("Durum"));
            tDBG->eTableName = QStringLiteral("DOVIZ");
            // The filter leaves the single row with KODU 'TL' in the data set.
            tDBG->eFilter = QStringLiteral("KODU = 'TL'");
            combo = addCombo(QStringLiteral("Durum"), QStringLiteral("ADI"),
                             {QStringLiteral("Açık"), QStringLiteral("Kapalı")}, true);
        }
        TDBComboBox *combo;
    };
    // Stores the designed Turkish item, which the combo must show as its English text.
    exec(QStringLiteral("UPDATE DOVIZ SET ADI = 'Kapalı' WHERE KODU = 'TL'"));
    storeTranslation(QStringLiteral("FDURUM"), QStringLiteral("ADI"), QStringLiteral("Açık,Kapalı"),
                     QStringLiteral("EN"), QStringLiteral("Open,Closed"), TranslationKind::Items);
    speak(QStringLiteral("EN"));
    StatusForm form;
    form.AP = 1;
    form.show();
    ASSERT_TRUE(form.tDBG->isActive());
    EXPECT_EQ(form.combo->currentText(), QStringLiteral("Closed"));
    ASSERT_TRUE(form.tDBG->edit());
    form.combo->setCurrentIndex(0);
    // setCurrentIndex does not emit textActivated; Qt emits it only on user interaction. It is
    // emitted here by hand so the field is written as if a user picked the item.
    emit form.combo->textActivated(form.combo->itemText(0));
    // The field receives the designed "Açık", not the shown "Open".
    EXPECT_EQ(form.tDBG->value(QStringLiteral("ADI")).toString(), QStringLiteral("Açık"));
    ASSERT_TRUE(form.tDBG->post()) << form.tDBG->lastError().text.toStdString();
    // Reads the stored value back through the fixture's connection after the post.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU = 'TL'")).toString(),
              QStringLiteral("Açık"));
}

INSTANTIATE_DB_TEST(FormTranslation);
