/*
 * Runs one help window for the whole program: ShowHelp makes it on first use under the main window
 * and, on every call, loads the named form's manual and notes and brings it forward. The form name
 * stays in the label and is what fileName returns, so both save paths come from it. Each text is
 * saved in the format it was read in, HTML or plain, as load remembers it. The Close button writes
 * the notes; Escape only hides the window.
 */
#include "stdforms/ui/HelpWindow.h"

#include "core/Prompts.h"
#include "stdforms/HelpFiles.h"
#include "stdforms/ui/DialogLook.h"
#include "stdforms/ui/FormTabs.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// A QPointer, so ShowHelp makes a new window if the old one was deleted.
QPointer<TFHelp> g_help;

void setEditorText(QTextEdit *editor, const HelpText &help)
{
    if (help.html)
        editor->setHtml(help.text);
    else
        editor->setPlainText(help.text);
    // Clearing the modified flag after loading means closeWithNotes asks only about the user's own
    // edits.
    editor->document()->setModified(false);
}
} // namespace

TFHelp::TFHelp(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FHelp"));
    setWindowTitle(QStringLiteral("Help"));
    setWindowIcon(DialogIcon(DialogIconKind::Help));
    resize(720, 520);

    m_file = new QLabel(QStringLiteral("DosyaAdı"), this);
    m_file->setObjectName(QStringLiteral("LDosya"));
    QFont bold = m_file->font();
    bold.setBold(true);
    m_file->setFont(bold);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_manual = new QTextEdit;
    m_manual->setObjectName(QStringLiteral("HelpText"));
    m_notes = new QTextEdit;
    m_notes->setObjectName(QStringLiteral("KullaniciText"));
    const struct
    {
        const char *name;
        const char *caption;
        QTextEdit *editor;
    } sheets[] = {{"TabSheet1", "Manual", m_manual}, {"TabSheet2", "User Notes", m_notes}};
    for (const auto &sheet : sheets) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(sheet.name));
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(6, 6, 6, 6);
        pageLayout->addWidget(sheet.editor);
        m_pages->addTab(page, QString::fromLatin1(sheet.caption));
    }
    m_manual->setAcceptRichText(true);
    m_notes->setAcceptRichText(false);

    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PM"));
    QAction *save = menu->addAction(DialogIcon(DialogIconKind::Save), QStringLiteral("Kaydet"));
    save->setObjectName(QStringLiteral("Kaydet"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Added to the dialog as well as the menu so Ctrl+S works on either page without opening the
    // menu.
    save->setShortcutContext(Qt::WindowShortcut);
    addAction(save);
    QAction *writable = menu->addAction(QStringLiteral("Yazılabilir Yap"));
    writable->setObjectName(QStringLiteral("Yazlabilir1"));
    // Both editors share one menu, shown at the point where it was asked for.
    for (QTextEdit *editor : {m_manual, m_notes}) {
        editor->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(editor, &QWidget::customContextMenuRequested, this,
                [menu, editor](const QPoint &at) { menu->popup(editor->mapToGlobal(at)); });
    }

    auto *panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    StyleButtonBand(panel1);
    auto *band = new QHBoxLayout(panel1);
    band->setContentsMargins(8, 6, 8, 6);
    band->addWidget(m_file, 1);
    auto *close = new QPushButton(DialogIcon(DialogIconKind::Close), QStringLiteral("&Close"), panel1);
    close->setObjectName(QStringLiteral("BtnKapat"));
    close->setAutoDefault(false);
    close->setMinimumWidth(96);
    band->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *pagesFrame = new QVBoxLayout;
    pagesFrame->setContentsMargins(8, 8, 8, 8);
    pagesFrame->addWidget(m_pages);
    layout->addLayout(pagesFrame, 1);
    layout->addWidget(panel1);

    connect(save, &QAction::triggered, this, &TFHelp::saveAll);
    // Only the manual is made writable; load locks it again for the next form.
    connect(writable, &QAction::triggered, this, [this] { m_manual->setReadOnly(false); });
    connect(close, &QPushButton::clicked, this, &TFHelp::closeWithNotes);
}

void TFHelp::load(const QString &formName)
{
    m_file->setText(formName);
    const HelpText manual = ReadHelpFile(HelpManualPath(formName));
    const HelpText notes = ReadHelpFile(HelpNotesPath(formName));
    m_manualHtml = manual.html;
    m_notesHtml = notes.html;
    setEditorText(m_manual, manual);
    setEditorText(m_notes, notes);
    m_manual->setReadOnly(true);
    m_pages->setCurrentIndex(0);
}

QString TFHelp::fileName() const
{
    return m_file->text();
}

bool TFHelp::saveManual()
{
    return WriteHelpFile(HelpManualPath(fileName()),
                         m_manualHtml ? m_manual->toHtml() : m_manual->toPlainText());
}

bool TFHelp::saveNotes()
{
    const bool saved = WriteHelpFile(HelpNotesPath(fileName()),
                                     m_notesHtml ? m_notes->toHtml() : m_notes->toPlainText());
    // Only the notes' modified flag is reset here; the manual's is never consulted.
    if (saved)
        m_notes->document()->setModified(false);
    return saved;
}

void TFHelp::saveAll()
{
    if (!AskConfirm(QStringLiteral("Değişiklikler Kaydedilecektir; Emin misiniz ?")))
        return;
    // The notes are not written when the manual fails; the message names the manual's path in both
    // cases.
    if (!saveManual() || !saveNotes())
        ShowError(QStringLiteral("Yardım dosyası kaydedilemedi: ") + HelpManualPath(fileName()));
}

void TFHelp::closeWithNotes()
{
    // Refusing the question returns with the window still open; unchanged notes skip the question
    // but are still written.
    if (m_notes->document()->isModified()
        && !AskConfirm(QStringLiteral(
            "Kullanıcı Notlarında Yaptığınız Değişiklikler Kaydedilecektir; Emin misiniz ?")))
        return;
    if (!saveNotes()) {
        ShowError(QStringLiteral("Yardım dosyası kaydedilemedi: ") + HelpNotesPath(fileName()));
        return;
    }
    // Hiding keeps the window for the next ShowHelp.
    hide();
}

void TFHelp::reject()
{
    // Escape hides the window without asking or writing the notes, leaving it for reuse.
    hide();
}

void ShowHelp(const QString &formName)
{
    if (!g_help)
        g_help = new TFHelp(MainWindowWidget());
    // Reloading on every call replaces whatever the editors held for the previous form.
    g_help->load(formName);
    g_help->show();
    g_help->raise();
    g_help->activateWindow();
}

TFHelp *CurrentHelpWindow()
{
    return g_help;
}
