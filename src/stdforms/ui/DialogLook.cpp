/*
 * Shared looks for dialogs: stock icons from the resources, gradient and plain band styles, a
 * button band builder, and the choice of parent for modal messages.
 */
#include "stdforms/ui/DialogLook.h"

#include "stdforms/ui/FormTabs.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

QIcon DialogIcon(DialogIconKind kind)
{
    // Every icon gets its 24 pixel picture; the large kinds also get the 48 pixel one, so the icon
    // can pick by the size asked for.
    auto icon = [](const char *name, bool large) {
        QIcon result(QStringLiteral(":/stdforms/icons/%1-24.png").arg(QLatin1String(name)));
        if (large)
            result.addFile(QStringLiteral(":/stdforms/icons/%1-48.png").arg(QLatin1String(name)));
        return result;
    };
    switch (kind) {
    case DialogIconKind::Information: return icon("dialog-information", true);
    case DialogIconKind::Question: return icon("dialog-question", true);
    case DialogIconKind::Warning: return icon("dialog-warning", true);
    case DialogIconKind::Error: return icon("dialog-error", true);
    case DialogIconKind::Help: return icon("help-browser", true);
    case DialogIconKind::Wait:
        // The wait picture exists only at 48 pixels.
        return QIcon(QStringLiteral(":/stdforms/icons/appointment-soon-48.png"));
    case DialogIconKind::Save: return icon("document-save", false);
    case DialogIconKind::Cancel: return icon("process-stop", false);
    case DialogIconKind::Close: return icon("window-close", false);
    case DialogIconKind::Preview: return icon("document-print-preview", false);
    case DialogIconKind::Print: return icon("document-print", false);
    case DialogIconKind::Design: return icon("document-properties", false);
    }
    return {};
}

void StyleTitleBand(QWidget *band)
{
    band->setAttribute(Qt::WA_StyledBackground);
    // The selector names the band's object name, so the band must be named before this call; only
    // the band itself and the QLabels inside it are styled, not its other children.
    band->setStyleSheet(QStringLiteral(
        "#%1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #2f5d8a, stop:1 #4a7fb0);"
        " border: none; } #%1 QLabel { color: white; }")
                            .arg(band->objectName()));
}

void StyleButtonBand(QWidget *band)
{
    band->setAttribute(Qt::WA_StyledBackground);
    band->setStyleSheet(QStringLiteral("#%1 { background: #eef1f4; border-top: 1px solid #c9d0d8; }")
                            .arg(band->objectName()));
}

QFrame *CreateButtonBand(QWidget *parent, const QList<BandButton> &wanted, QList<QPushButton *> *buttons)
{
    auto *band = new QFrame(parent);
    // The band is styled by this name, so renaming it afterwards drops its style.
    band->setObjectName(QStringLiteral("Panel1"));
    StyleButtonBand(band);
    auto *layout = new QHBoxLayout(band);
    layout->setContentsMargins(8, 6, 8, 6);
    // The stretch comes before the buttons, which pushes them to the right edge.
    layout->addStretch(1);
    for (const BandButton &b : wanted) {
        auto *button = new QPushButton(b.caption, band);
        button->setObjectName(b.objectName);
        button->setMinimumWidth(96);
        layout->addWidget(button);
        // Buttons are appended in the order given; `buttons` must point to a list.
        buttons->append(button);
    }
    return band;
}

QWidget *MessageParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    QWidget *main = MainWindowWidget();
    // A main window that is hidden or missing gives no parent, so the message is shown without
    // one.
    return main && main->isVisible() ? main : nullptr;
}
