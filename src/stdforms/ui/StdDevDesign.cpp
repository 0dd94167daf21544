// The form's design row (FORMLAR), its column layouts and the design actions of "Araçlar".

#include "stdforms/ui/StdDev.h"

#include "core/Formats.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/dataset/TableCatalogue.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"
#include "core/settings/Config.h"
#include "security/Passwords.h"
#include "stdforms/ColumnLayouts.h"
#include "stdforms/FormDesign.h"
#include "stdforms/LabelEntries.h"
#include "stdforms/ui/DateBox.h"
#include "stdforms/ui/FormOpeners.h"
#include "stdforms/ui/LCSecim.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>

namespace {

const QString kLevelTooLow = QStringLiteral("Yetki Seviyesi 5 ten küçük olduğu için yapılamaz.");

void requireLevel5()
{
    // Any user level below 5 throws the translated refusal.
    if (UserLevel < 5)
        throw EException(TranslateText(kLevelTooLow));
}

// The picture of the main window that forms take the place of, when the setting asks for it.
QWidget *mainImage()
{
    // Every top-level window is searched, and the first child named MainImage wins; without one
    // the result is null.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *image = top->findChild<QWidget *>(QStringLiteral("MainImage")))
            return image;
    }
    return nullptr;
}

} // namespace

TVorlindDB *TFStdDev::designConnection() const
{
    // The set's own connection comes first, then FSDM's; the result is null when neither exists.
    if (tGrid->connection())
        return tGrid->connection();
    return FSDM ? FSDM->DB : nullptr;
}

void TFStdDev::buildDesignActions()
{
    AFormTasKaydet
        = action(QStringLiteral("AFormTasKaydet"), QStringLiteral("Kolon Tasarımını Kaydet"),
                 QStringLiteral("document-save"));
    AKolonTasSifirla = action(QStringLiteral("AKolonTasSifirla"),
                              QStringLiteral("Kolon Tasarımını Orjinale Çevir"));
    AZorunlu = action(QStringLiteral("AZorunlu"), QStringLiteral("Zorunlu Alanları Seç"));
    btnFormBoyutlariniKaydet = action(QStringLiteral("btnFormBoyutlariniKaydet"),
                                      QStringLiteral("Form Boyutlarını Kaydet"));
    AFormTasAc = action(QStringLiteral("AFormTasAc"), QStringLiteral("Form Tasarım Kaydını Göster"),
                        QStringLiteral("document-properties"));
    AFormSil = action(QStringLiteral("AFormSil"), QStringLiteral("Form Tasarımını Orjinale Çevir"));
    AFormDizayn = action(QStringLiteral("AFormDizayn"), QStringLiteral("Form Tasarımı Aktif"));
    // The design switch stays hidden, but it is still bound below.
    AFormDizayn->setVisible(false);
    pMnuAraclar->addActions({AFormTasKaydet, AKolonTasSifirla});
    pMnuAraclar->addSeparator();
    pMnuAraclar->addActions(
        {AZorunlu, btnFormBoyutlariniKaydet, AFormTasAc, AFormSil, AFormDizayn});
    pMnuAraclar->addSeparator();
    // Pairs each action with its handler so that one loop wires all seven of them.
    const struct
    {
        QAction *action;
        void (TFStdDev::*work)();
    } bindings[] = {{AFormTasKaydet, &TFStdDev::ListeAlanlariniKaydet},
                    {AKolonTasSifirla, &TFStdDev::AKolonTasSifirlaExecute},
                    {AZorunlu, &TFStdDev::AZorunluExecute},
                    {btnFormBoyutlariniKaydet, &TFStdDev::FormBoyutlariniKaydetExecute},
                    {AFormTasAc, &TFStdDev::AFormTasAcExecute},
                    {AFormSil, &TFStdDev::AFormSilExecute},
                    {AFormDizayn, &TFStdDev::AFormDizaynExecute}};
    for (const auto &binding : bindings) {
        // Each handler runs inside runGuarded rather than being called directly from the signal.
        connect(binding.action, &QAction::triggered, this,
                [this, work = binding.work] { runGuarded([this, work] { (this->*work)(); }); });
    }
}

// Reading the design ---------------------------------------------------------------------------

FormDesign TFStdDev::builtInDesign() const
{
    FormDesign d;
    d.formName = objectName();
    d.caption = windowTitle();
    // A maximized window is stored as 2, and any other state as 1.
    d.windowState = windowState().testFlag(Qt::WindowMaximized) ? 2 : 1;
    // A missing or non-positive StandardListSize gives 1000 rows; for example "0" becomes 1000.
    d.maxRows = StandardListSize.toInt() > 0 ? StandardListSize.toInt() : 1000;
    // Caption fallbacks: the list caption falls back to the window title, and the record and
    // detail captions fall back to the list caption.
    d.listCaption = CTSG.isEmpty() ? windowTitle() : CTSG;
    d.recordCaption = CTSR.isEmpty() ? d.listCaption : CTSR;
    d.detailCaption = CTSD.isEmpty() ? d.listCaption : CTSD;
    d.width = width();
    d.height = height();
    d.listEntry = editsInList();
    d.detailEntry = DBD->isEditable();
    d.dateField = PStdT->windowTitle();
    d.tabField = FilitrelemeAlani;
    d.tabWidth = TabGenisligi;
    d.tabSql = TabSql;
    d.tabs = Tabs;
    // An empty mandatory list leaves the field unset, so applyDesign keeps the form's own list.
    if (!ZorunluAlan.isEmpty())
        d.mandatory = ZorunluAlan;
    d.keepRecordPage = KayitSayfasiAktif;
    d.tableName = tGrid->eTableName;
    d.filter = tGrid->eFilter;
    d.columns = tGrid->eColumns;
    d.order = tGrid->eOrder;
    return d;
}

void TFStdDev::ReadFormValues()
{
    if (m_designRead)
        return;
    // The flag is set before any reading, so a failed read is not retried for this form.
    m_designRead = true;
    TVorlindDB *db = designConnection();
    const bool perUser
        = ReadConfigSwitch(QStringLiteral("Formlar"),
                           QStringLiteral("Kolon Dizaynlari Kullaniciya Gore Degissin"), true);
    TnmFile2 = ColumnLayoutFile(objectName(), FSDM ? FSDM->User : QString(), perUser);
    // Drops the last five characters of TnmFile2 ("2.tnm") and appends ".tnm".
    TnmFile
        = TnmFile2.left(TnmFile2.size() - QStringLiteral("2.tnm").size()) + QStringLiteral(".tnm");
    if (!db) {
        // Without a connection only the date field named by the form is checked against the list
        // columns.
        useDateField(PStdT->windowTitle().toUpper(), listColumns());
        return;
    }
    QString error;
    std::optional<FormDesign> design = ReadFormDesign(*db, objectName(), &error);
    // A row that is absent without an error is created from the built-in design. An insert failure
    // is only logged, because the second read decides.
    if (!design && error.isEmpty()) {
        // A second workstation may write the row at the same moment: it is read again.
        if (!InsertFormDesign(*db, builtInDesign(), &error))
            qWarning().noquote() << "FORMLAR" << objectName() << error;
        design = ReadFormDesign(*db, objectName(), &error);
    }
    if (!design) {
        // The form keeps its built-in design, its date bar included.
        if (!error.isEmpty())
            SetStatusText(QStringLiteral("Form tasarımı okunamadı: ") + error, 0);
        useDateField(PStdT->windowTitle().toUpper(), listColumns());
        return;
    }
    applyDesign(*design);
}

void TFStdDev::useDateField(const QString &field, const QStringList &columns)
{
    QString dateField = field;
    if (!dateField.isEmpty()
        && (!SqlDialect::isPlainIdentifier(dateField)
            || (!columns.isEmpty() && !columns.contains(dateField)))) {
        SetStatusText(QStringLiteral("Tarih alanı listede yok: ") + dateField, 0);
        dateField.clear();
    }
    TarihFilitrelemeAlani = dateField;
    TarihFiltresiAktif = !dateField.isEmpty();
}

void TFStdDev::applyDesign(const FormDesign &d)
{
    // The design can turn the record page on but never off.
    KayitSayfasiAktif = KayitSayfasiAktif || d.keepRecordPage;
    TasarimAktif = d.designActive;
    // Window size and state are applied only when the form is a top-level window.
    if (isWindow()) {
        if (d.windowState == 2) {
            setWindowState(windowState() | Qt::WindowMaximized);
        } else {
            setWindowState(windowState() & ~Qt::WindowMaximized);
            // Sizes of 100 or less are ignored; for example a stored width of 80 keeps the current
            // width.
            resize(d.width > 100 ? d.width : width(), d.height > 100 ? d.height : height());
            QWidget *image
                = ReadConfigSwitch(QStringLiteral("Sistem"),
                                   QStringLiteral("Ana Ekranda Formlar Resim Buyuklugunde"), false)
                      ? mainImage()
                      : nullptr;
            // When the setting is on and the main image is visible, the form covers the image 45
            // pixels lower, replacing the size just set.
            if (image && image->isVisible()) {
                const QPoint corner = image->mapToGlobal(QPoint(0, 0));
                setGeometry(corner.x(), corner.y() + 45, image->width(), image->height());
            }
        }
    }
    // Captions change only when the row has a list caption. An empty record or detail caption, or
    // one equal to the list caption, reuses the translated list caption.
    if (!d.listCaption.isEmpty()) {
        CTSG = TranslateText(d.listCaption);
        CTSR = d.recordCaption != d.listCaption && !d.recordCaption.isEmpty()
                   ? TranslateText(d.recordCaption)
                   : CTSG;
        CTSD = d.detailCaption != d.listCaption && !d.detailCaption.isEmpty()
                   ? TranslateText(d.detailCaption)
                   : CTSG;
    }
    // A non-positive row count leaves the limit empty.
    FormMaxKayitSayisi = d.maxRows > 0 ? QString::number(d.maxRows) : QString();
    m_listEntry = d.listEntry;
    m_detailEntry = d.detailEntry;

    // The date column: the row's, else the one the form names (written into the row).
    const QStringList columns = listColumns();
    QString dateField = d.dateField;
    const QString named = PStdT->windowTitle().toUpper();
    // A row without a date field takes the form's own, if that field is a list column. The field
    // is written into the row and used only when the write succeeds. applyDesign is reached only
    // after a connection was found, which the dereference relies on.
    if (dateField.isEmpty() && !named.isEmpty() && columns.contains(named)) {
        QString error;
        if (StoreDesignDateField(*designConnection(), objectName(), named, &error))
            dateField = named;
        else
            qWarning().noquote() << "FORMLAR" << objectName() << error;
    }
    useDateField(dateField, columns);

    // The tab settings are replaced as a group, and only when the row names a tab field.
    if (!d.tabField.isEmpty()) {
        FilitrelemeAlani = d.tabField;
        TabGenisligi = d.tabWidth;
        TabSql = d.tabSql;
        Tabs = d.tabs;
    }
    // An absent mandatory list keeps the form's own, whereas a present but empty one clears it.
    if (d.mandatory)
        ZorunluAlan = *d.mandatory;
    // Entries are matched by object name; labels, buttons and group boxes are retitled, and any
    // other widget or unknown name is ignored.
    for (const auto &[name, text] : ParseLabelEntries(d.labels)) {
        QWidget *control = findChild<QWidget *>(name);
        if (auto *label = qobject_cast<QLabel *>(control))
            label->setText(text);
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->setText(text);
        else if (auto *box = qobject_cast<QGroupBox *>(control))
            box->setTitle(text);
    }

    DETAYTABLO = d.detailTable;
    DETAYKEY = d.detailKey;
    MASTERKEY = d.masterKey;
    // A detail table is set up only once the detail grid has no data set. It must be a plain
    // identifier that has DETAYKEY, and MASTERKEY must be a list column; otherwise it is reported
    // and cleared.
    if (!DETAYTABLO.isEmpty() && !DBD->dataSet()) {
        const TableInfo detail = SqlDialect::isPlainIdentifier(DETAYTABLO)
                                     ? ReadTableInfo(*designConnection(), DETAYTABLO)
                                     : TableInfo();
        if (detail.hasColumn(DETAYKEY) && columns.contains(MASTERKEY)) {
            TDBD->eTableName = DETAYTABLO;
            TDBD->setMasterLink(tDBG, MASTERKEY, DETAYKEY);
            setDetail(TDBD);
        } else {
            SetStatusText(QStringLiteral("Detay tablo tanımı geçersiz: ") + DETAYTABLO, 0);
            DETAYTABLO.clear();
        }
    }
    // The detail grid is editable only when the design allows it and the grid has a data set.
    DBD->setEditable(m_detailEntry && DBD->dataSet());
}

// Column layouts -------------------------------------------------------------------------------

void TFStdDev::restoreColumnLayouts()
{
    if (TnmFile2.isEmpty())
        return;
    const struct
    {
        DataGrid *grid;
        const char *section;
    } grids[] = {{DBG, "DBG"}, {RDBD, "RDBD"}, {DBD, "DBD"}};
    for (const auto &grid : grids) {
        // Grids without a data set are skipped, and a section missing from the file leaves the
        // grid's layout unchanged.
        if (!grid.grid->dataSet())
            continue;
        if (const auto layout = ReadColumnLayout(TnmFile2, QLatin1String(grid.section)))
            grid.grid->setColumnLayout(*layout);
    }
}

void TFStdDev::ListeAlanlariniKaydet()
{
    // A system password is asked only when the configuration switch requires it.
    if (ReadConfigSwitch(QStringLiteral("Genel"), QStringLiteral("Form Tasarımını Kaydet Şifreli"),
                         false)
        && !AskSystemPassword())
        return;
    if (TnmFile2.isEmpty())
        throw EException(QStringLiteral("Kolon tasarım dosyası belirlenemedi."));
    // Only grids that have a data set are written, each one under its own section name.
    QList<GridLayoutSection> sections;
    if (DBG->dataSet())
        sections.append({QStringLiteral("DBG"), DBG->columnLayout()});
    if (DBD->dataSet())
        sections.append({QStringLiteral("DBD"), DBD->columnLayout()});
    if (RDBD->dataSet())
        sections.append({QStringLiteral("RDBD"), RDBD->columnLayout()});
    QString error;
    if (!WriteColumnLayouts(TnmFile2, sections, &error))
        throw EException(TranslateText(QStringLiteral("Kolon tasarımı kaydedilemedi: ")) + error);
    SetStatusText(TranslateText(QStringLiteral("Kolon tasarımı kaydedildi.")), 0);
}

void TFStdDev::AKolonTasSifirlaExecute()
{
    QString error;
    const bool deleted = DeleteColumnLayoutFile(TnmFile2, &error);
    // The grids are reset even when deleting the file fails; that error is thrown only afterwards.
    for (DataGrid *grid : {DBG, RDBD, DBD})
        grid->resetColumnLayout();
    if (!deleted)
        throw EException(error);
}

// Design actions -------------------------------------------------------------------------------

void TFStdDev::AZorunluExecute()
{
    requireLevel5();
    if (!tGrid->isActive() && !tGrid->open())
        throw EException(tGrid->lastError().text);
    const QStringList current = SplitMandatoryFields(ZorunluAlan);
    QList<TFLCSecim::Item> fields;
    for (int i = 0; i < tGrid->fieldCount(); ++i) {
        const QString &name = tGrid->field(i)->name();
        // Every field of the open set is offered, and the ones already mandatory are pre-checked.
        fields.append({name, name, current.contains(name)});
    }
    const std::optional<QStringList> answer = TFLCSecim::choose(QString(), fields);
    if (!answer)
        return;
    const QStringList &chosen = *answer;
    QString error;
    // The database is written first, and the form's lists change only after that succeeds.
    if (!StoreMandatoryFields(*designConnection(), objectName(), chosen, &error))
        throw EException(error);
    // A trailing comma follows every name; for example KOD and AD become "KOD,AD,", and no choice
    // gives an empty string.
    ZorunluAlan = chosen.isEmpty() ? QString() : chosen.join(QLatin1Char(',')) + QLatin1Char(',');
    ZorunluAlanlar = chosen;
}

void TFStdDev::AFormDizaynExecute()
{
    // Only a configured "0" disables design. Any other value, including the default "1", just
    // reports TasarimAktif.
    if (ReadConfig(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"),
                   QStringLiteral("1"))
        == QLatin1String("0"))
        throw EException(
            TranslateText(QStringLiteral("Konfigürasyon Tablosunda Form Tasarimi Aktif Değil")));
    Prompts().showInfo(TasarimAktif
                           ? TranslateText(QStringLiteral("Bu Form İçin Tasarim Aktif."))
                           : TranslateText(QStringLiteral("Bu Form İçin Tasarim Aktif Değil !")));
}

void TFStdDev::AFormSilExecute()
{
    requireLevel5();
    if (!Prompts().askConfirm(
            TranslateText(QStringLiteral("Kullanıcı Form Dizaynı Silinecektir; Emin misiniz ?"))))
        return;
    // Both deletions are attempted, their errors are collected into one message, and the reopen
    // hint is shown regardless.
    QStringList failures;
    QString error;
    if (!DeleteFormDesign(*designConnection(), objectName(), &error))
        failures.append(TranslateText(QStringLiteral("Form tasarımı silinemedi: ")) + error);
    if (Prompts().askConfirm(TranslateText(QStringLiteral("Kolon Tasarımları da Silinsin mi ?")))
        && !DeleteColumnLayoutFile(TnmFile2, &error))
        failures.append(error);
    if (!failures.isEmpty())
        Prompts().showError(failures.join(QLatin1Char('\n')));
    Prompts().showInfo(TranslateText(QStringLiteral("Lütfen Formu Kapatıp Tekrar Açınız")));
}

void TFStdDev::AFormTasAcExecute()
{
    if (!AskSystemPassword())
        return;
    // Opens the design list filtered to this form's row by its quoted name.
    OpenStdForm(QStringLiteral("TFFormList"), 1,
                QStringLiteral("FORMADI=") + SQLQuote(objectName()), true);
}

void TFStdDev::FormBoyutlariniKaydetExecute()
{
    if (!Prompts().askConfirm(
            TranslateText(QStringLiteral("Form Boyutları Değiştirilecektir; Emin misiniz ?"))))
        return;
    QString error;
    // Stores the form's current width and height, as they are now.
    if (!StoreWindowSize(*designConnection(), objectName(), width(), height(), &error))
        throw EException(error);
}
