/*
 * Wires the translation feature into the program. RegisterTranslation installs the runtime
 * translation and hooks language change, form translation, the translation-table command, label
 * editing and machine lookup. It also registers both editor classes. OpenTranslationTable opens
 * the editor filtered to the form's rows in the session's language and then retranslates the form.
 * EditLabelTranslation asks for one label's translation, stores it and shows it. With a window
 * system, machine lookups run through one shared TFCevir window that hides itself two seconds
 * after the last lookup.
 */
#include "translation/ui/TranslationCommands.h"

#include "core/Prompts.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/db/Statements.h"
#include "stdforms/FormHooks.h"
#include "stdforms/ui/FormOpeners.h"
#include "stdforms/ui/FormRegistry.h"
#include "translation/RuntimeTranslation.h"
#include "translation/SentenceKey.h"
#include "translation/ui/Cevir.h"
#include "translation/ui/FormTexts.h"
#include "translation/ui/FormTranslator.h"
#include "translation/ui/Harvesting.h"
#include "translation/ui/LangSentD2.h"
#include "translation/ui/QtTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {

// Shared by every lookup. It goes null once the window is deleted, which happens on close, and a
// new one is built on the next lookup.
QPointer<TFCevir> g_cevir;

void languageChanged()
{
    // The old language's session state is reset before Qt's own texts switch.
    ResetTranslationSession();
    ApplyQtTextsLanguage(LanguageCode);
}

// While windows are on the screen a lookup shows the translation form doing it; the form
// goes away a little after the last lookup of a series (a harvest asks many).
MachineTranslationResult presentedLookup(const QString &address, const QString &text,
                                         const QString &from, const QString &to)
{
    // Without a window system the lookup goes straight to MachineTranslate.
    if (!WindowSystemPresent())
        return MachineTranslate(address, text, from, to);
    if (!g_cevir) {
        g_cevir = new TFCevir;
        g_cevir->setAttribute(Qt::WA_DeleteOnClose);
        auto *idle = new QTimer(g_cevir);
        idle->setObjectName(QStringLiteral("IdleHide"));
        idle->setSingleShot(true);
        idle->setInterval(2000);
        QObject::connect(idle, &QTimer::timeout, g_cevir, &QWidget::hide);
    }
    // The window is shown before translate, so it is up during the lookup. The single-shot timer
    // restarts after each lookup, so a run of lookups keeps it up, and it hides 2000 ms after the
    // last.
    g_cevir->show();
    g_cevir->setLanguages(from, to);
    g_cevir->setSourceText(text);
    const MachineTranslationResult result = g_cevir->translate();
    if (auto *idle = g_cevir->findChild<QTimer *>(QStringLiteral("IdleHide")))
        idle->start();
    return result;
}

// Only labels and buttons have a text here; other controls give an empty string.
QString controlText(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    return {};
}

void showControlText(QWidget *control, const QString &text)
{
    // The designed text is saved only the first time, so a later call doesn't overwrite it with a
    // translation.
    if (!control->property(DesignTextProperty).isValid())
        control->setProperty(DesignTextProperty, controlText(control));
    if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(text);
}

// The translation editor windows on the screen, hidden while a label's translation is asked.
QList<QWidget *> visibleEditors()
{
    QList<QWidget *> editors;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<TFLangSentD *>(window) && window->isVisible())
            editors.append(window);
    }
    return editors;
}

} // namespace

void RegisterTranslation()
{
    InstallRuntimeTranslation();
    SetLanguageChangeHandler(languageChanged);
    SetFormTranslator(TranslateFormInto);
    SetFormCommandHandler(FormCommand::TranslationTable,
                          [](QWidget *form) { OpenTranslationTable(form); });
    SetLabelTranslationEditor(EditLabelTranslation);
    SetMachineLookup(presentedLookup);
    RegisterFormClass<TFLangSentD>(QStringLiteral("TFLangSentD"));
    RegisterFormClass<TFLangSentD2>(QStringLiteral("TFLangSentD2"));
}

void OpenTranslationTable(QWidget *form)
{
    // Nothing opens without a form and a reachable store.
    if (!form || !OpenTranslationStore())
        return;
    // The form may be destroyed while the editor runs, so it is retranslated only if the pointer
    // is still alive.
    QPointer<QWidget> guarded(form);
    SetFormBeingTranslated(form);
    // Keeps only rows whose sentence belongs to this form's name and whose code is the session's
    // stored language code.
    const QString filter
        = QStringLiteral("LANGSENTID IN (SELECT LANGSENTID FROM LANGSENT WHERE (FORMNAME=")
          + SQLQuote(TranslationFormName(form)) + QStringLiteral(")) AND LANGCODE=")
          + SQLQuote(StoredLanguageCode(LanguageCode));
    // Georgian opens TFLangSentD2, whose grids stay in Arial.
    const bool georgian
        = LanguageCode.trimmed().compare(QLatin1String("ka"), Qt::CaseInsensitive) == 0;
    OpenStdForm(georgian ? QStringLiteral("TFLangSentD2") : QStringLiteral("TFLangSentD"), 0,
                filter, true);
    // The cache is dropped so the retranslation below reads the rows anew.
    InvalidateTranslationCache();
    if (guarded)
        TranslateForm(guarded, LanguageCode);
}

void EditLabelTranslation(QWidget *form, QWidget *control)
{
    if (!form || !control)
        return;
    // Translations are stored under the component name, so an unnamed control is refused.
    if (control->objectName().isEmpty()) {
        Prompts().showInfo(
            TranslateText(QStringLiteral("Bu etiketin adı yok; çevirisi saklanamaz.")));
        return;
    }
    std::unique_ptr<TranslationStore> store = OpenTranslationStore();
    if (!store)
        return;
    const QString current = controlText(control);
    const QString design = DesignText(control, current);
    const QString formName = TranslationFormName(form);
    const QString baseName = TranslationBaseName(form);
    QString stored;
    // A failure is reported and ends the edit; an empty stored value means no translation yet.
    if (!store->componentTranslation(formName, baseName, control->objectName(), LanguageCode,
                                     &stored)) {
        ReportTranslationFailure(store->failure().text);
        return;
    }
    QString answer = stored;
    // With nothing stored, the machine translation of the designed text is offered, or the current
    // text if the lookup fails.
    if (answer.isEmpty()) {
        const MachineTranslationResult machine = LookupTranslation(design, LanguageCode);
        answer = machine.ok ? machine.text : current;
    }
    // Visible editor windows are hidden while the question is open and shown again afterwards.
    const QList<QWidget *> editors = visibleEditors();
    for (QWidget *editor : editors)
        editor->hide();
    const QString offered = answer;
    const bool accepted
        = Prompts().askText(LanguageCode + QStringLiteral(" Translation"), current, &answer, false);
    for (QWidget *editor : editors)
        editor->show();
    // Nothing is stored when the dialog is cancelled, when the answer is empty or equals the
    // stored one, or when it is the untouched offer and already on screen.
    if (!accepted || answer.isEmpty() || answer == stored
        || (answer == offered && answer == current))
        return;
    // The designed text goes along as the row's source text.
    if (!store->storeComponentTranslation(formName, baseName, control->objectName(), design,
                                          LanguageCode, answer)) {
        Prompts().showError(store->failure().text);
        return;
    }
    InvalidateTranslationCache();
    // Shows the new text at once; showControlText keeps the designed text so it can be restored.
    showControlText(control, answer);
}
