/*
 * Tests how a standard form uses its row in the FORMLAR design table and its column layout files.
 * It covers what the first opening stores, how edits to the row change the next opening, mandatory
 * fields, per-user or shared layouts, design resets, and the password and level checks in front of
 * them. Forms are opened through the fixture's shownForm, with m_sdm->User set first when a user's
 * layout matters. Answers and typed texts for prompts are queued in m_prompts before the action
 * that asks, and its errors and infos are read afterwards. A modal dialog is handled by a callback
 * given to OnNextModal before the action that opens it.
 */
#include "StdFormFixture.h"

#include "ModalDriver.h"

#include "core/settings/Config.h"
#include "core/settings/Paths.h"
#include "security/Passwords.h"
#include "stdforms/ColumnLayouts.h"
#include "stdforms/ui/FormList.h"
#include "stdforms/ui/FormOpeners.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>

class FormDesignTest : public StdFormTest
{
protected:
    QVariant designValue(const char *column, const QString &form = QStringLiteral("FStdTest"))
    {
        // The column name is spliced into the SQL text, while the form name is bound as a
        // parameter.
        return scalar(
            QStringLiteral("SELECT %1 FROM FORMLAR WHERE FORMADI = ?").arg(QLatin1String(column)),
            {form});
    }
    // The fields of the list's columns as shown, hidden ones left out.
    static QStringList shownColumns(DataGrid *grid)
    {
        QStringList out;
        const QHeaderView *header = grid->horizontalHeader();
        // Walks the visual positions and maps each to its logical index, so the list follows what
        // the user sees after moves. The dataset field at that logical index names the column, so
        // grid columns and dataset fields must share their indexes.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                out.append(grid->dataSet()->field(logical)->name());
        }
        return out;
    }
    static void moveToFront(DataGrid *grid, const QString &field)
    {
        QHeaderView *header = grid->horizontalHeader();
        // moveSection works on visual positions, hence the conversion from the logical column.
        header->moveSection(header->visualIndex(grid->columnOf(field)), 0);
    }
    std::unique_ptr<TFStdTest> formOf(const QString &user)
    {
        // The user is set before the form opens, so that user's layout is the one loaded.
        m_sdm->User = user;
        return shownForm();
    }
};

TEST_P(FormDesignTest, ANewFormsRowHoldsItsDesignAndChangesApplyAtTheNextOpening)
{
    {
        // The block scope destroys the first form before its row is read.
        auto form = std::make_unique<TFStdTest>();
        form->setObjectName(QStringLiteral("FStdTest"));
        form->setWindowState(Qt::WindowMaximized);
        form->show();
        QApplication::processEvents();
    }
    // The row now holds what the first opening wrote, with WSTATE 2 for the maximised window.
    EXPECT_EQ(designValue("WSTATE").toInt(), 2);
    EXPECT_EQ(designValue("CAPTION").toString(), QStringLiteral("Deneme Üye Kartı"));
    EXPECT_EQ(designValue("LBASLIK").toString(), QStringLiteral("Deneme Üye Kartı"));
    EXPECT_EQ(designValue("MAXKAYIT").toInt(), 1000);
    EXPECT_EQ(designValue("ETABLENAME").toString(), QStringLiteral("STDUYE"));
    EXPECT_EQ(designValue("ZORUNLUALAN").toString(), QStringLiteral("ADI,"));
    EXPECT_EQ(designValue("LGIRIS").toInt(), 0) << "the form has a record page";
    {
        auto form = shownForm();
        EXPECT_TRUE(form->windowState().testFlag(Qt::WindowMaximized))
            << "a form first opened maximised opens maximised";
    }

    // These changes reach the next opening: WSTATE 1 gives a normal window, along with a 640×420
    // size, 5 records, a caption and a text for the LADI label.
    exec(QStringLiteral("UPDATE FORMLAR SET WSTATE = 1, WIDTH = 640, HEIGHT = 420, MAXKAYIT = 5, "
                        "LBASLIK = 'Üyeler', ETIKETLER = 'LADI=İsim;LYOK=x;' WHERE FORMADI = "
                        "'FStdTest'"));
    auto form = shownForm();
    EXPECT_FALSE(form->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(form->size(), QSize(640, 420));
    EXPECT_EQ(form->mnuFormCaption->text(), QStringLiteral("Üyeler"));
    // MAXKAYIT limits how many records the list reads.
    EXPECT_EQ(form->tGrid->recordCount(), 5);
    // Each ETIKETLER entry sets the text of the label with that object name.
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("LADI"))->text(), QStringLiteral("İsim"));
}

TEST_P(FormDesignTest, MandatoryFieldsOfTheRowMatchWholeNames)
{
    // AD occurs inside both SOYAD and ADI, so a substring match would wrongly make it mandatory.
    exec(QStringLiteral("ALTER TABLE STDUYE ADD AD %1").arg(type(ColumnType::Text, 20)));
    // The first opening creates the row that the UPDATE then changes.
    shownForm();
    exec(QStringLiteral("UPDATE FORMLAR SET ZORUNLUALAN = 'SOYAD,' WHERE FORMADI = 'FStdTest'"));
    auto form = shownForm();
    EXPECT_EQ(form->ZorunluAlan, QStringLiteral("SOYAD,"));
    form->AEkle->trigger();
    type(form->adi, QStringLiteral("Ayşe"));
    form->AKaydet->trigger();
    // ADI was typed but SOYAD was left empty. The error names the field by its label text.
    ASSERT_EQ(m_prompts.errors.size(), 1) << "SOYAD is mandatory";
    EXPECT_TRUE(m_prompts.errors.first().startsWith(QStringLiteral("Soyadı")))
        << m_prompts.errors.first().toStdString();
    type(form->soyad, QStringLiteral("Kaya"));
    form->AKaydet->trigger();
    // The second save adds no error, so neither AD nor ADI is mandatory now.
    EXPECT_EQ(m_prompts.errors.size(), 1) << "AD is not, nor is ADI any more";
    EXPECT_EQ(count(QStringLiteral("STDUYE"), QStringLiteral("SOYAD = 'Kaya'")), 1);

    // "Zorunlu Alanları Seç" stores the ticked fields.
    OnNextModal([](QWidget *dialog) {
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("CLB"));
        for (int i = 0; i < list->count(); ++i) {
            const QString name = list->item(i)->text();
            // A field starts ticked only when it is in ZORUNLUALAN, so SOYAD alone is ticked on
            // entry. The callback then ticks ADI and TUTAR instead.
            EXPECT_EQ(list->item(i)->checkState() == Qt::Checked, name == QLatin1String("SOYAD"));
            list->item(i)->setCheckState(
                name == QLatin1String("ADI") || name == QLatin1String("TUTAR") ? Qt::Checked
                                                                               : Qt::Unchecked);
        }
        dialog->findChild<QPushButton *>(QStringLiteral("BtnAktar"))->click();
    });
    form->AZorunlu->trigger();
    // The choice is stored as comma-terminated names and applies to the open form at once.
    EXPECT_EQ(designValue("ZORUNLUALAN").toString(), QStringLiteral("ADI,TUTAR,"));
    EXPECT_EQ(form->ZorunluAlan, QStringLiteral("ADI,TUTAR,"));
    // Below level 5 the action is refused with an error instead of opening the dialog.
    UserLevel = 4;
    form->AZorunlu->trigger();
    EXPECT_EQ(m_prompts.errors.last(),
              QStringLiteral("Yetki Seviyesi 5 ten küçük olduğu için yapılamaz."));
}

TEST_P(FormDesignTest, ColumnLayoutsAreKeptPerUserOrShared)
{
    const QStringList builtIn{QStringLiteral("UYEID"), QStringLiteral("ADI"),
                              QStringLiteral("SOYAD"), QStringLiteral("TUTAR"),
                              QStringLiteral("TARIH"), QStringLiteral("AKTIF")};
    {
        auto form = formOf(QStringLiteral("ALI"));
        // Before any save, every user sees the built-in order.
        ASSERT_EQ(shownColumns(form->DBG), builtIn);
        moveToFront(form->DBG, QStringLiteral("SOYAD"));
        form->DBG->horizontalHeader()->setSectionHidden(
            form->DBG->columnOf(QStringLiteral("TUTAR")), true);
        form->DBG->horizontalHeader()->resizeSection(form->DBG->columnOf(QStringLiteral("ADI")),
                                                     211);
        // Saving writes a layout file under the data folder, in a folder named after the user.
        form->AFormTasKaydet->trigger();
        EXPECT_TRUE(QFile::exists(DataFolder() + QStringLiteral("/Tnm/ALI/FStdTest2.tnm")));
    }
    const QStringList ali{QStringLiteral("SOYAD"), QStringLiteral("UYEID"), QStringLiteral("ADI"),
                          QStringLiteral("TARIH"), QStringLiteral("AKTIF")};
    {
        auto form = formOf(QStringLiteral("VELI"));
        // VELI does not see ALI's layout.
        EXPECT_EQ(shownColumns(form->DBG), builtIn);
        moveToFront(form->DBG, QStringLiteral("AKTIF"));
        form->AFormTasKaydet->trigger();
    }
    {
        auto form = formOf(QStringLiteral("ALI"));
        // ALI's own layout comes back: SOYAD first, TUTAR hidden and ADI at width 211.
        EXPECT_EQ(shownColumns(form->DBG), ali);
        EXPECT_EQ(form->DBG->columnWidth(form->DBG->columnOf(QStringLiteral("ADI"))), 211);
    }
    EXPECT_EQ(shownColumns(formOf(QStringLiteral("VELI"))->DBG).first(), QStringLiteral("AKTIF"));

    // Shared layouts: the last one saved applies to every user.
    WriteConfig(QStringLiteral("Formlar"),
                QStringLiteral("Kolon Dizaynlari Kullaniciya Gore Degissin"), QStringLiteral("0"));
    {
        // With per-user layouts off, the per-user files are not used, so ALI sees the built-in
        // order again.
        auto form = formOf(QStringLiteral("ALI"));
        EXPECT_EQ(shownColumns(form->DBG), builtIn);
        moveToFront(form->DBG, QStringLiteral("TARIH"));
        form->AFormTasKaydet->trigger();
    }
    // The layout last saved by ALI now applies to VELI as well.
    EXPECT_EQ(shownColumns(formOf(QStringLiteral("VELI"))->DBG).first(), QStringLiteral("TARIH"));
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
}

TEST_P(FormDesignTest, ALayoutKeepsNewColumnsAndResetGoesBackToTheBuiltInOnes)
{
    // The path of ALI's layout file for this form, written before the form opens.
    const QString file = ColumnLayoutFile(QStringLiteral("FStdTest"), QStringLiteral("ALI"), true);
    // A layout saved before the form had TUTAR, naming a column it no longer has.
    ASSERT_TRUE(WriteColumnLayouts(file,
                                   {{QStringLiteral("DBG"),
                                     {{QStringLiteral("ADI"), 150, true},
                                      {QStringLiteral("ESKI"), 90, true},
                                      {QStringLiteral("UYEID"), 60, true},
                                      {QStringLiteral("SOYAD"), 100, false},
                                      {QStringLiteral("TARIH"), 100, true},
                                      {QStringLiteral("AKTIF"), 50, true}}}},
                                   nullptr));
    {
        auto form = formOf(QStringLiteral("ALI"));
        // ESKI is skipped, SOYAD stays hidden because of its false flag, and TUTAR still shows
        // although the file does not name it.
        EXPECT_EQ(
            shownColumns(form->DBG),
            (QStringList{QStringLiteral("ADI"), QStringLiteral("UYEID"), QStringLiteral("TUTAR"),
                         QStringLiteral("TARIH"), QStringLiteral("AKTIF")}));
        // Reset deletes the file and puts the built-in order back on the open form.
        form->AKolonTasSifirla->trigger();
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(shownColumns(form->DBG).first(), QStringLiteral("UYEID"));
    }
    auto form = formOf(QStringLiteral("ALI"));
    EXPECT_EQ(
        shownColumns(form->DBG),
        (QStringList{QStringLiteral("UYEID"), QStringLiteral("ADI"), QStringLiteral("SOYAD"),
                     QStringLiteral("TUTAR"), QStringLiteral("TARIH"), QStringLiteral("AKTIF")}));

    // Only a regular file inside the data folder is deleted.
    ASSERT_TRUE(QDir().mkpath(file));
    // A directory at the file's path is not removed, and the reset reports an error instead.
    form->AKolonTasSifirla->trigger();
    EXPECT_TRUE(QFileInfo(file).isDir());
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(
        m_prompts.errors.first().startsWith(QStringLiteral("Kolon tasarım dosyası silinmedi")));
    ASSERT_TRUE(QDir(file).removeRecursively());
    // A link at the layout path points to a file outside the data folder. The reset must leave
    // that file in place and report a second error.
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("kalsin.txt"));
    QFile keep(victim);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    ASSERT_TRUE(QFile::link(victim, file));
    form->AKolonTasSifirla->trigger();
    EXPECT_TRUE(QFile::exists(victim));
    EXPECT_EQ(m_prompts.errors.size(), 2);
}

TEST_P(FormDesignTest, DesignResetDeletesTheRowsAndReportsWhatFailed)
{
    m_sdm->User = QStringLiteral("ALI");
    auto form = shownForm();
    // Saving a layout first gives the reset a file to delete.
    form->AFormTasKaydet->trigger();
    // One detail row belongs to this form and one to another form, and only this form's row is
    // expected to go.
    exec(QStringLiteral("INSERT INTO FORMDETAY (FORMDETAYID, FORMADI) VALUES (1, 'FStdTest'), "
                        "(2, 'FBaska')"));
    // The reset asks twice, and both answers are Yes.
    m_prompts.answers = {UserPrompts::Answer::Yes, UserPrompts::Answer::Yes};
    form->AFormSil->trigger();
    EXPECT_EQ(count(QStringLiteral("FORMLAR"), QStringLiteral("FORMADI = 'FStdTest'")), 0);
    // FBaska's row is left.
    EXPECT_EQ(count(QStringLiteral("FORMDETAY")), 1);
    EXPECT_FALSE(QFile::exists(form->TnmFile2));
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    EXPECT_EQ(m_prompts.infos.last(), QStringLiteral("Lütfen Formu Kapatıp Tekrar Açınız"));

    // A refused delete is reported and deletes nothing.
    shownForm();
    // Dropping FORMDETAY makes the delete fail.
    exec(QStringLiteral("DROP TABLE FORMDETAY"));
    m_prompts.answers = {UserPrompts::Answer::Yes, UserPrompts::Answer::No};
    form->AFormSil->trigger();
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(m_prompts.errors.first().startsWith(QStringLiteral("Form tasarımı silinemedi: ")));
    // The FORMLAR row survives, although the same action deletes it.
    EXPECT_EQ(count(QStringLiteral("FORMLAR"), QStringLiteral("FORMADI = 'FStdTest'")), 1);
    // The message asking to close and reopen the form is shown even after the failure.
    EXPECT_EQ(m_prompts.infos.last(), QStringLiteral("Lütfen Formu Kapatıp Tekrar Açınız"));

    // Below level 5 the reset is refused.
    UserLevel = 3;
    form->AFormSil->trigger();
    EXPECT_EQ(m_prompts.errors.last(),
              QStringLiteral("Yetki Seviyesi 5 ten küçük olduğu için yapılamaz."));
}

TEST_P(FormDesignTest, SizeLayoutsAndTheDesignRowAreChangedOnlyAfterTheirQuestion)
{
    RegisterStdFormClasses();
    m_sdm->User = QStringLiteral("ALI");
    auto form = shownForm();
    form->resize(700, 480);
    const QVariant widthBefore = designValue("WIDTH");
    // Answering No leaves WIDTH as it was. Yes writes both size columns.
    m_prompts.answers = {UserPrompts::Answer::No};
    form->btnFormBoyutlariniKaydet->trigger();
    EXPECT_EQ(designValue("WIDTH"), widthBefore);
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->btnFormBoyutlariniKaydet->trigger();
    EXPECT_EQ(designValue("WIDTH").toInt(), 700);
    EXPECT_EQ(designValue("HEIGHT").toInt(), 480);

    // With the switch on, a layout is saved only after the system password.
    ASSERT_TRUE(WriteConfig(QStringLiteral("Sistem"), SystemPasswordName, QStringLiteral("gizli")));
    WriteConfig(QStringLiteral("Genel"), QStringLiteral("Form Tasarımını Kaydet Şifreli"),
                QStringLiteral("1"));
    // Each password prompt takes one queued text. With the wrong one, no layout file is written.
    m_prompts.texts = {QStringLiteral("yanlis")};
    form->AFormTasKaydet->trigger();
    EXPECT_FALSE(QFile::exists(form->TnmFile2));
    m_prompts.texts = {QStringLiteral("gizli")};
    form->AFormTasKaydet->trigger();
    EXPECT_TRUE(QFile::exists(form->TnmFile2));

    // The design editor opens on this form's row only, after the same password.
    m_prompts.texts = {QStringLiteral("yanlis")};
    form->AFormTasAc->trigger();
    // With a wrong password, no modal dialog opens.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    bool opened = false;
    OnNextModal([&](QWidget *dialog) {
        auto *editor = qobject_cast<TFFormList *>(dialog);
        ASSERT_TRUE(editor);
        opened = true;
        // The editor is filtered to this form's row, so it holds one record.
        EXPECT_EQ(editor->tDBG->recordCount(), 1);
        EXPECT_EQ(editor->tDBG->value(QStringLiteral("FORMADI")).toString(),
                  QStringLiteral("FStdTest"));
        editor->Kapat->trigger();
    });
    m_prompts.texts = {QStringLiteral("gizli")};
    form->AFormTasAc->trigger();
    EXPECT_TRUE(opened);
}

TEST_P(FormDesignTest, TheDesignFlagAndTheDetailTableOfTheRow)
{
    // The first opening creates the row.
    shownForm();
    exec(QStringLiteral("UPDATE FORMLAR SET TASARIMAKTIF = 0, DETAYTABLO = 'STDKONTRAT', "
                        "DETAYKEY = 'UYEID', MASTERKEY = 'UYEID' WHERE FORMADI = 'FStdTest'"));
    auto form = shownForm();
    // TASARIMAKTIF 0 turns design off for this form only.
    form->AFormDizayn->trigger();
    EXPECT_EQ(m_prompts.infos.last(), QStringLiteral("Bu Form İçin Tasarim Aktif Değil !"));
    // The detail action shows because the table STDKONTRAT exists.
    ASSERT_TRUE(form->ADetay->isVisible());
    // Detail rows follow the master's UYEID. The record with UYEID 3 has one contract row.
    ASSERT_TRUE(form->tGrid->locate(QStringLiteral("UYEID"), 3));
    form->ADetay->trigger();
    EXPECT_EQ(form->currentView(), 2);
    ASSERT_EQ(form->DBD->dataSet(), form->TDBD);
    EXPECT_EQ(form->TDBD->recordCount(), 1);
    form->ADgeri->trigger();

    exec(QStringLiteral("UPDATE FORMLAR SET TASARIMAKTIF = NULL, DETAYTABLO = 'YOKTABLO' WHERE "
                        "FORMADI = 'FStdTest'"));
    auto other = shownForm();
    other->AFormDizayn->trigger();
    // A NULL flag counts as active.
    EXPECT_EQ(m_prompts.infos.last(), QStringLiteral("Bu Form İçin Tasarim Aktif."));
    EXPECT_FALSE(other->ADetay->isVisible()) << "a detail table that does not exist is left out";
    WriteConfig(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"),
                QStringLiteral("0"));
    other->AFormDizayn->trigger();
    // The configuration switch overrides the form's own flag.
    EXPECT_EQ(m_prompts.errors.last(),
              QStringLiteral("Konfigürasyon Tablosunda Form Tasarimi Aktif Değil"));
}

TEST_P(FormDesignTest, TheDesignEditorsProhibitionBoxesStoreTheProhibition)
{
    shownForm();
    TFFormList editor;
    // The filter is set before show, so the editor reads only this form's row.
    editor.tDBG->eFilter = QStringLiteral("FORMADI = 'FStdTest'");
    editor.show();
    QApplication::processEvents();
    ASSERT_EQ(editor.tDBG->recordCount(), 1);
    editor.AYenile->trigger();
    auto *entry = editor.findChild<TDBCheckBox *>(QStringLiteral("LGIRIS"));
    auto *page = editor.findChild<TDBCheckBox *>(QStringLiteral("KAYITSAYFASIAKTIF"));
    ASSERT_TRUE(entry && page);
    EXPECT_EQ(entry->text(), QStringLiteral("Listeden Giriş Yapılamasın"));
    // This box is inverted: it is ticked while LGIRIS is 0.
    EXPECT_TRUE(entry->isChecked()) << "LGIRIS 0: entry in the list is not allowed";
    entry->click();
    page->click();
    // Saving stores both boxes, giving LGIRIS 1 and KAYITSAYFASIAKTIF 1.
    editor.AKaydet->trigger();
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    EXPECT_EQ(designValue("LGIRIS").toInt(), 1);
    EXPECT_EQ(designValue("KAYITSAYFASIAKTIF").toInt(), 1);
}

INSTANTIATE_DB_TEST(FormDesignTest);
