/*
 * TFormML is the dialog base that translates a form and lets the user retype its labels. Each show
 * that the program makes (not one from the window system) does three things: it puts an event
 * filter on labels not handled yet, refreshes the form command actions and translates the form. A
 * double click on a filtered label reaches EtiketOku. EtiketOku hands the label to the label
 * translation editor, or asks for a new text and stores it under the form's and the label's object
 * names. An accepted close, or done(), removes the tab page that holds the form.
 */
#include "stdforms/ui/FormML.h"

#include "core/Prompts.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "stdforms/FormHooks.h"
#include "stdforms/LabelEntries.h"
#include "stdforms/ui/FormCommandMenu.h"
#include "stdforms/ui/FormTabs.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

namespace {
// Property that keeps a label out of the double-click filter.
const char kOwnDoubleClick[] = "ownDoubleClick";
// Property set on each label once it is filtered, so later shows skip it.
const char kWired[] = "etiketOkuWired";
} // namespace

TFormML::TFormML(QWidget *parent)
    : QDialog(parent)
{
    AddFormCommandActions(this);
}

int TFormML::showModal()
{
    return exec();
}

void TFormML::showNonModal()
{
    // A window shown this way is not awaited by anyone, so it deletes itself when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    show();
    raise();
    activateWindow();
}

void TFormML::showInTab()
{
    ShowFormInTab(this);
}

bool TFormML::isInFormTab() const
{
    const QWidget *page = parentWidget();
    // ShowFormInTab puts a form on a page named like the form, so both the name match and
    // FindFormTab returning this very form are required.
    return page && page->objectName() == objectName() && FindFormTab(objectName()) == this;
}

void TFormML::KeepOwnDoubleClick(QLabel *label)
{
    label->setProperty(kOwnDoubleClick, true);
    // Such labels show what the program writes (a message, a count), not a designed caption.
    label->setProperty(NoTranslationProperty, true);
}

void TFormML::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as restoring a minimized window, come from the window system and
    // need no rewiring or retranslation.
    if (event->spontaneous())
        return;
    // Labels created since the last show are wired now; wired ones are skipped.
    wireLabels();
    UpdateFormCommandActions(this);
    TranslateForm(this, LanguageCode);
}

void TFormML::wireLabels()
{
    const QList<QLabel *> labels = findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->property(kOwnDoubleClick).toBool() || label->property(kWired).toBool())
            continue;
        label->setProperty(kWired, true);
        label->installEventFilter(this);
    }
}

bool TFormML::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto *label = qobject_cast<QLabel *>(watched); label && label->property(kWired).toBool()) {
            EtiketOku(label);
            // Returning true consumes the double click, so the label itself never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormML::EtiketOku(QLabel *label)
{
    // Without a registered editor, translation mode falls back to the plain retype.
    if (LabelTranslationMode()) {
        if (const LabelTranslationEditor editor = CurrentLabelTranslationEditor()) {
            editor(this, label);
            return;
        }
    }
    const QString current = label->text();
    QString answer = current;
    // A cancel or an empty answer leaves the label and the stored text unchanged.
    if (!Prompts().askText(TranslateText(QStringLiteral("Yeni Etiket")), current, &answer, false)
        || answer.isEmpty())
        return;
    label->setText(answer);
    StoreLabelText(objectName(), label->objectName(), answer);
}

void TFormML::closeEvent(QCloseEvent *event)
{
    // A form on a tab that is not selected is hidden: QDialog accepts its close without done().
    QDialog::closeEvent(event);
    // A refused close (the event ignored) keeps the tab.
    if (event->isAccepted())
        CloseOwnFormTab(this);
}

void TFormML::done(int result)
{
    QDialog::done(result);
    // exec(), accept() and reject() all end here; CloseOwnFormTab does nothing when the form is
    // not on a tab page.
    CloseOwnFormTab(this);
}
