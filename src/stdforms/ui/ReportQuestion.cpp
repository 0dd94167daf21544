/*
 * Builds a modal choice dialog of four stacked buttons. Each button ends the dialog through done
 * with its own ReportAction as the result code. AskReportAction runs the dialog and casts that
 * code back. Escape and the close box go through reject, which also finishes with ReportCancel.
 */
#include "stdforms/ui/ReportQuestion.h"

#include "stdforms/ui/DialogLook.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

TFRSor::TFRSor(QWidget *parent)
    : TFormML(parent)
{
    setObjectName(QStringLiteral("FRSor"));
    setWindowTitle(QStringLiteral("Rapor"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *buttons = new QVBoxLayout(group);
    buttons->setContentsMargins(16, 16, 16, 16);
    buttons->setSpacing(8);
    // Each row ties together a button's object name, caption, icon and returned result. The order
    // of the table is the top-to-bottom order of the buttons.
    struct Choice
    {
        const char *name;
        const char *caption;
        DialogIconKind icon;
        ReportAction action;
    };
    const Choice choices[] = {
        {"BitBtn1", "Raporu Ekranda &Göster", DialogIconKind::Preview, ReportShowOnScreen},
        {"SBYazdir", "&Yazdır", DialogIconKind::Print, ReportPrint},
        {"BtnDizayn", "&Dizayn Et", DialogIconKind::Design, ReportDesign},
        {"BtnVazgec", "&Vazgeç", DialogIconKind::Cancel, ReportCancel},
    };
    for (const Choice &choice : choices) {
        auto *button = new QPushButton(DialogIcon(choice.icon), QString::fromUtf8(choice.caption),
                                       group);
        button->setObjectName(QString::fromLatin1(choice.name));
        button->setMinimumHeight(34);
        button->setIconSize(QSize(22, 22));
        button->setStyleSheet(QStringLiteral("text-align: left; padding-left: 12px;"));
        // The choices array lives only while the constructor runs, so the lambda captures the
        // action by value.
        const ReportAction action = choice.action;
        connect(button, &QPushButton::clicked, this, [this, action] { done(action); });
        // Only the on-screen choice is the default button, so Enter with no other button focused
        // shows the report.
        if (choice.action == ReportShowOnScreen)
            button->setDefault(true);
        buttons->addWidget(button);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(group);
    setMinimumWidth(300);
}

void TFRSor::reject()
{
    done(ReportCancel);
}

ReportAction AskReportAction()
{
    TFRSor dialog(MessageParent());
    // exec returns the int handed to done. The buttons and reject both pass a ReportAction there,
    // so the cast maps straight back.
    return static_cast<ReportAction>(dialog.exec());
}
