/*
 * Preview window for the report prepared by a ReportHost. m_host is held by reference, so the host
 * must live longer than the window. ReportPageView shows the pages, and the toolbar moves between
 * pages, zooms, prints, saves as PDF or HTML, and, for users at level 6 or above whose host has a
 * design path, opens the designer. Page numbers flow from Preview's pageChanged signal into
 * showPageNumber, which updates the 1-based spin box and the navigation actions. Edits in the spin
 * box go back to the 0-based setPage.
 */
#include "reports/ui/FastReport3.h"

#include "reports/ReportHost.h"
#include "reports/ReportRunning.h"
#include "reports/ui/ReportOutputDialogs.h"
#include "reports/ui/ReportPageView.h"

#include "core/Prompts.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "security/Passwords.h"
#include "stdforms/ui/DialogLook.h"

#include <QAction>
#include <QLabel>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

TFFastReport3::TFFastReport3(ReportHost &host, QWidget *parent)
    : TFormML(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("FFastReport3"));
    setWindowTitle(host.title.isEmpty() ? QStringLiteral("Rapor") : host.title);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(980, 760);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setIconSize(QSize(20, 20));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // An empty key sequence leaves the action without a shortcut. Each slot is connected to
    // triggered.
    auto add = [this](const char *name, const QString &caption, const QIcon &icon,
                      const QKeySequence &key, auto slot) {
        auto *action = new QAction(icon, caption, this);
        action->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        ToolBar->addAction(action);
        return action;
    };
    QStyle *look = style();
    AYazdir = add("AYazdir", QStringLiteral("Yazdır"), DialogIcon(DialogIconKind::Print),
                  QKeySequence::Print, [this] { printReport(); });
    APdf = add("APdf", QStringLiteral("PDF"), look->standardIcon(QStyle::SP_DialogSaveButton),
               QKeySequence(), [this] { saveAs(false); });
    AHtml = add("AHtml", QStringLiteral("HTML"), look->standardIcon(QStyle::SP_FileIcon),
                QKeySequence(), [this] { saveAs(true); });
    ToolBar->addSeparator();
    AIlk = add("AIlk", QString(), look->standardIcon(QStyle::SP_MediaSkipBackward),
               QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { Preview->setPage(0); });
    // On the first page, this would ask for page -1, but showPageNumber disables the action there,
    // and a disabled action's shortcut does not fire either.
    AOnceki = add("AOnceki", QString(), look->standardIcon(QStyle::SP_MediaSeekBackward),
                  QKeySequence(Qt::Key_PageUp), [this] { Preview->setPage(Preview->page() - 1); });
    EPage = new QSpinBox(this);
    EPage->setObjectName(QStringLiteral("EPage"));
    EPage->setMinimum(1);
    EPage->setMinimumWidth(70);
    ToolBar->addWidget(EPage);
    LPages = new QLabel(this);
    LPages->setObjectName(QStringLiteral("LPages"));
    LPages->setContentsMargins(4, 0, 8, 0);
    ToolBar->addWidget(LPages);
    ASonraki
        = add("ASonraki", QString(), look->standardIcon(QStyle::SP_MediaSeekForward),
              QKeySequence(Qt::Key_PageDown), [this] { Preview->setPage(Preview->page() + 1); });
    ASon = add("ASon", QString(), look->standardIcon(QStyle::SP_MediaSkipForward),
               QKeySequence(Qt::CTRL | Qt::Key_End),
               [this] { Preview->setPage(Preview->pageCount() - 1); });
    AIlk->setToolTip(QStringLiteral("İlk Sayfa"));
    AOnceki->setToolTip(QStringLiteral("Önceki Sayfa"));
    ASonraki->setToolTip(QStringLiteral("Sonraki Sayfa"));
    ASon->setToolTip(QStringLiteral("Son Sayfa"));
    ToolBar->addSeparator();
    // Each step multiplies or divides the zoom by 1.25; for example, 1.0 becomes 1.25 and then
    // 1.5625, and "-" goes back the same way.
    ABuyut = add("ABuyut", QStringLiteral("+"), QIcon(), QKeySequence(Qt::Key_Plus),
                 [this] { Preview->setZoom(Preview->zoom() * 1.25); });
    AKucult = add("AKucult", QStringLiteral("-"), QIcon(), QKeySequence(Qt::Key_Minus),
                  [this] { Preview->setZoom(Preview->zoom() / 1.25); });
    AGenislik = add("AGenislik", QStringLiteral("Sayfa Genişliği"), QIcon(), QKeySequence(),
                    [this] { Preview->fitWidth(); });
    ToolBar->addSeparator();
    ATasarla = add("ATasarla", QStringLiteral("Tasarla"), DialogIcon(DialogIconKind::Design),
                   QKeySequence(), [this] { openDesign(); });
    // Hidden unless UserLevel is at least 6 and the host has a design path.
    ATasarla->setVisible(UserLevel >= 6 && !host.designPath.isEmpty());
    AKapat = add("AKapat", QStringLiteral("Kapat"), DialogIcon(DialogIconKind::Close),
                 QKeySequence(Qt::Key_Escape), [this] { close(); });

    Preview = new ReportPageView(this);
    Preview->setReport(host.prepared());
    const int pages = Preview->pageCount();
    // The maximum is at least 1 so the spin box keeps a valid range even with zero pages; the
    // label then shows "/ 0".
    EPage->setMaximum(qMax(1, pages));
    LPages->setText(QStringLiteral("/ %1").arg(pages));
    connect(EPage, &QSpinBox::valueChanged, this,
            [this](int value) { Preview->setPage(value - 1); });
    connect(Preview, &ReportPageView::pageChanged, this, &TFFastReport3::showPageNumber);
    // Sets the initial enabled state of the navigation actions for page 0.
    showPageNumber(0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(Preview, 1);
}

void TFFastReport3::showEvent(QShowEvent *event)
{
    TFormML::showEvent(event);
    // Fits to width only on the first show, when the widget has its real size. Later shows keep
    // the user's zoom.
    if (!m_fitted) {
        m_fitted = true;
        Preview->fitWidth();
        Preview->setFocus();
    }
}

void TFFastReport3::showPageNumber(int page)
{
    // The blocker stops EPage's valueChanged from calling setPage again and echoing the change
    // back.
    const QSignalBlocker blocker(EPage);
    EPage->setValue(page + 1);
    const int pages = Preview->pageCount();
    // For example, with 5 pages on page index 4, the spin box shows 5, the first/previous actions
    // are enabled and the next/last actions are disabled.
    AIlk->setEnabled(page > 0);
    AOnceki->setEnabled(page > 0);
    ASonraki->setEnabled(page + 1 < pages);
    ASon->setEnabled(page + 1 < pages);
}

void TFFastReport3::printReport()
{
    // Does nothing when the host has no prepared report.
    if (m_host.prepared())
        PrintPreparedReport(*m_host.prepared(), m_host.title, QString(), true, this);
}

void TFFastReport3::saveAs(bool html)
{
    if (m_host.prepared())
        SaveReportAs(*m_host.prepared(), m_host.title, html, this);
}

void TFFastReport3::openDesign()
{
    // If the password is refused, an error is shown and the preview stays as it was.
    if (!AskPassword(QStringLiteral("FR Rapor Tasarım"))) {
        ShowError(
            TranslateText(QStringLiteral("Tasarım Degistirme Yetkiniz Sistemde Bulunamadı.")));
        return;
    }
    CurrentReportWindows().design(m_host);
    // The preview is cleared before preparing again. If preparation fails, it stays empty and only
    // the error is shown.
    Preview->setReport(nullptr);
    QString error;
    if (!m_host.prepare(&error)) {
        ShowError(error);
        return;
    }
    Preview->setReport(m_host.prepared());
    // After a successful prepare, the page range, the label and the navigation state are refreshed
    // for the new page count.
    EPage->setMaximum(qMax(1, Preview->pageCount()));
    LPages->setText(QStringLiteral("/ %1").arg(Preview->pageCount()));
    showPageNumber(0);
}
