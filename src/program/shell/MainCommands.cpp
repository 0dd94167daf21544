/*
 * Holds static tables of the main window's commands. buildCommands lists every action with its
 * caption, icon resource and shortcut, and report() derives the "Raporlar" entries from report
 * file names. buildMenuBar arranges command names into menus, separators and submenus. Both tables
 * are built once into function-local statics, so pointers from FindMainCommand stay valid for the
 * program's life. Menus and the tool bar refer to commands only by name, and the window looks each
 * name up in its action table, so a name missing from buildCommands yields a null action.
 */
#include "program/shell/MainCommands.h"

namespace {

QString toolIcon(const char *name)
{
    // For example, "uyeler" gives ":/shell/icons/uyeler.png".
    return QStringLiteral(":/shell/icons/%1.png").arg(QLatin1String(name));
}

// The name is "mnuRapor" plus the file name up to its first dot: "F401.rpr" gives "mnuRaporF401"
// and "GI101.rpr" gives "mnuRaporGI101". No icon or shortcut is set. A hidden report keeps its
// action and menu place but is not shown.
MainCommand report(const char *caption, const char *file, bool hidden = false)
{
    const QString fileName = QString::fromLatin1(file);
    return {QStringLiteral("mnuRapor") + fileName.section(QLatin1Char('.'), 0, 0),
            QString::fromUtf8(caption),
            {},
            {},
            fileName,
            hidden};
}

QList<MainCommand> buildCommands()
{
    // Names are Latin-1 and captions UTF-8, since captions hold Turkish letters. Plain commands
    // carry no report file and are visible.
    auto command = [](const char *name, const char *caption, const QString &icon = {},
                      const QKeySequence &shortcut = {}) {
        return MainCommand{
            QString::fromLatin1(name), QString::fromUtf8(caption), icon, shortcut, {}, false};
    };
    // This order only sets the order the actions are created in. The tool bar order comes from
    // ToolBarCommandNames and the menu order from buildMenuBar.
    return {
        // Tool bar.
        command("BTNUYE", "Üyeler", toolIcon("uyeler")),
        command("Btnodeme", "Kontratlar", toolIcon("kontratlar")),
        command("ToolButton1", "Satış Uzm", toolIcon("satis-uzm")),
        command("ToolButton10", "Cari Hesaplar", toolIcon("cari-hesaplar")),
        command("btnOdemePlan", "Ödeme Plan", toolIcon("odeme-plan")),
        command("ToolButton5", "Fatura", toolIcon("fatura")),
        command("BtnGelir", "Analizler", toolIcon("analizler")),
        command("ToolButton2", "Aktarim", toolIcon("aktarim")),
        command("tbntHalklaIliskiler", "Çıkış", toolIcon("cikis")),
        // "Sistem".
        command("mnuSistemeGiris", "Sisteme Giriş", toolIcon("kullanicilar-24")),
        command("mnuSistemdenCikis", "Sistemden Çıkış"),
        command("mnuKurGirisi", "Kur Girişi"),
        command("mnuWebSitesi", "Web Sitesine Git", toolIcon("web-24")),
        command("mnuEgitimVideosu", "Eğitim Videosu"),
        command("mnuKullaniciGruplari", "Kullanıcı Grupları ve Yetkileri"),
        command("mnuKullaniciTanimlari", "Kullanıcı Tanımları"),
        command("mnuLogListesi", "Log Listesi"),
        command("mnuSifreDegistirme", "Şifre Değiştirme", toolIcon("sifre-24")),
        command("mnuRaporTasarim", "Rapor Tasarım"),
        command("mnuRaporlama", "Raporlama", toolIcon("rapor-ac-24")),
        command("mnuTanitimDestek", "Tanıtım ve Destek"),
        command("mnuCikis", "Çıkış", toolIcon("cikis-24")),
        // "Kuruluş İşlemleri".
        command("mnuDatabaseSec", "Database Seç "),
        command("mnuCalismaParametreleri", "Çalışma Parametreleri"),
        command("mnuTerminalParemetreleri", "Terminal Paremetreleri"),
        command("mnuVersiyonYenile", "Versiyon Yenile"),
        command("mnuOdalar", "Odalar"),
        // "Üyeler".
        command("mnuUyeKimlikKartlari", "Üye Kimlik Kartları", {}, QKeySequence(Qt::Key_F3)),
        // "Raporlar".
        report("Üye Listesi", "F401.rpr"),
        report("Üye Adres Listesi", "F402.rpr"),
        report("Üye Yaş Günü Listesi", "F403.rpr"),
        report("Üye Evlilik Yıldönümü Listesi", "F405.rpr"),
        report("Üyelik Yenileme Tarihleri", "F406.rpr"),
        report("Üye Giriş ÇıkışRaporu", "F410.rpr"),
        report("Borçlu Üye Listesi", "F104.rpr"),
        report("Üyeliği Dolacak Olanlar", "F201.rpr"),
        report("Üyeliği Dolmuş Olanlar", "F202.rpr"),
        report("Üye Günlük Geliş Sayıları", "GI101.rpr"),
        report("Haftalık Geliş Toplamları", "GI102.rpr", true),
        report("Aylık Geliş Toplamları", "GI103.rpr"),
        report("Yıllara Göre Haftalık Karşılaştırma", "GI104.rpr"),
        report("Üye Devam Durumları", "GI105.rpr"),
        report("Özel Rapor 1", "F901.rpr"),
        report("Özel Rapor 2", "F902.rpr"),
        report("Özel Rapor 3", "F903.rpr"),
    };
}

MainMenuEntry item(const char *name)
{
    return {MainMenuEntry::Command, QString::fromLatin1(name), {}, {}};
}

MainMenuEntry separator()
{
    return {MainMenuEntry::Separator, {}, {}, {}};
}

MainMenuEntry submenu(const char *name, const char *caption, QList<MainMenuEntry> entries)
{
    return {MainMenuEntry::Submenu, QString::fromLatin1(name), QString::fromUtf8(caption),
            std::move(entries)};
}

// Every item name must match a name made above, e.g. item("mnuRaporF401") matches report(...,
// "F401.rpr").
QList<MainMenuEntry> buildMenuBar()
{
    return {
        submenu("mnuSistem", "Sistem",
                {item("mnuSistemeGiris"), item("mnuSistemdenCikis"), item("mnuKurGirisi"),
                 separator(), item("mnuWebSitesi"), item("mnuEgitimVideosu"),
                 submenu("mnuKurulusIslemleri", "Kuruluş İşlemleri",
                         {item("mnuDatabaseSec"), item("mnuCalismaParametreleri"),
                          item("mnuTerminalParemetreleri"), item("mnuVersiyonYenile"),
                          item("mnuOdalar")}),
                 item("mnuKullaniciGruplari"), item("mnuKullaniciTanimlari"), item("mnuLogListesi"),
                 item("mnuSifreDegistirme"), separator(), item("mnuRaporTasarim"),
                 item("mnuRaporlama"), separator(), item("mnuTanitimDestek"), separator(),
                 item("mnuCikis")}),
        submenu("mnuUyeler", "Üyeler", {item("mnuUyeKimlikKartlari"), separator()}),
        submenu("mnuRaporlar", "Raporlar",
                {item("mnuRaporF401"), item("mnuRaporF402"), item("mnuRaporF403"),
                 item("mnuRaporF405"), item("mnuRaporF406"), item("mnuRaporF410"), separator(),
                 item("mnuRaporF104"), item("mnuRaporF201"), item("mnuRaporF202"), separator(),
                 submenu("mnuUyeDevamIstatistikleri", "Üye Devam İstatistikleri",
                         {item("mnuRaporGI101"), item("mnuRaporGI102"), item("mnuRaporGI103"),
                          item("mnuRaporGI104"), separator(), item("mnuRaporGI105")}),
                 separator(), item("mnuRaporF901"), item("mnuRaporF902"), item("mnuRaporF903")}),
    };
}

} // namespace

const QList<MainCommand> &MainCommands()
{
    static const QList<MainCommand> commands = buildCommands();
    return commands;
}

const MainCommand *FindMainCommand(const QString &name)
{
    // A linear search over the fixed list; the pointer refers into the static table.
    for (const MainCommand &command : MainCommands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

const QStringList &ToolBarCommandNames()
{
    // CmdExitButton is last; the window puts a separator before it.
    static const QStringList names = {
        QStringLiteral("BTNUYE"),
        QStringLiteral("Btnodeme"),
        QStringLiteral("ToolButton1"),
        QStringLiteral("ToolButton10"),
        QStringLiteral("btnOdemePlan"),
        QStringLiteral("ToolButton5"),
        QStringLiteral("BtnGelir"),
        QStringLiteral("ToolButton2"),
        CmdExitButton,
    };
    return names;
}

const QList<MainMenuEntry> &MainMenuBar()
{
    static const QList<MainMenuEntry> menus = buildMenuBar();
    return menus;
}
