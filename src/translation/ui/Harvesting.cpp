/*
 * Harvests form and data-module texts into the translation store and reports the outcome. Each
 * public command first refuses in a Turkish session, then collects parts and passes them to
 * harvest. harvest opens the store, keeps a wait form counting machine lookups, runs HarvestForm
 * and empties the translation cache. tell then shows counts, or stops on a failed outcome. The
 * form being translated and the registered data modules are held through QPointer, so a destroyed
 * widget or module reads as null and is skipped.
 */
#include "translation/ui/Harvesting.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/dataset/DDSet.h"
#include "core/db/Statements.h"
#include "stdforms/ui/StdDev.h"
#include "translation/FormHarvest.h"
#include "translation/RuntimeTranslation.h"
#include "translation/SentenceKey.h"
#include "translation/ui/FormTexts.h"

#include <QPointer>

namespace {

// Set by SetFormBeingTranslated; it turns null if that form is destroyed, which
// HarvestFormBeingTranslated reports as having no form.
QPointer<QWidget> g_formBeingTranslated;
QList<QPointer<QObject>> g_dataModules;

// Acts only in a Turkish session, where the message is translated and raised as a stop.
void refuseInTurkish(const char *message)
{
    if (IsTurkishLanguage(LanguageCode))
        RaiseStop(TranslateText(QString::fromUtf8(message)));
}

// Runs the harvest of one set of parts with the wait form up; the outcome, or nullopt when the
// store cannot be reached.
HarvestOutcome harvest(const QString &formName, const QString &baseName,
                       const QList<HarvestItem> &items, bool *reached)
{
    *reached = false;
    std::unique_ptr<TranslationStore> store = OpenTranslationStore();
    if (!store)
        return {};
    *reached = true;
    const QString waiting = formName + QStringLiteral(" Cevriliyor...");
    SetStatusText(waiting, 1);
    Prompts().showWaitForm(waiting);
    int asked = 0;
    // Each machine lookup bumps the counter shown in the wait form: the third lookup shows the
    // waiting text followed by "(3)".
    const HarvestLookup lookup = [&](const QString &text) {
        Prompts().showWaitForm(QStringLiteral("%1 (%2)").arg(waiting).arg(++asked));
        return LookupTranslation(text, LanguageCode);
    };
    HarvestOutcome outcome
        = HarvestForm(*store, formName, baseName, StoredLanguageCode(LanguageCode), items, lookup);
    Prompts().hideWaitForm();
    SetStatusText(QString(), 1);
    // Rows were just written, so the cached form rows are dropped and read fresh next time.
    InvalidateTranslationCache();
    return outcome;
}

void tell(const QString &formName, const HarvestOutcome &outcome)
{
    if (!outcome.ok)
        RaiseStop(formName + QStringLiteral(": ") + outcome.error);
    // Added translations count both new rows and filled empty ones: 2 added and 3 filled show 5.
    QStringList lines{
        formName + QStringLiteral(" : ") + TranslateText(QStringLiteral("Çeviri tamamlandı.")),
        TranslateText(QStringLiteral("Eklenen metin")) + QStringLiteral(": ")
            + QString::number(outcome.sentencesAdded),
        TranslateText(QStringLiteral("Eklenen çeviri")) + QStringLiteral(": ")
            + QString::number(outcome.translationsAdded + outcome.translationsFilled)};
    if (!outcome.refused.isEmpty())
        lines << TranslateText(QStringLiteral("Adı 50 karakterden uzun olduğu için atlanan"))
                     + QStringLiteral(": ") + outcome.refused.join(QStringLiteral(", "));
    if (!outcome.machineError.isEmpty())
        lines << TranslateText(QStringLiteral("Makine çevirisi yapılamadı")) + QStringLiteral(": ")
                     + outcome.machineError;
    Prompts().showPlain(lines.join(QLatin1Char('\n')));
}

// Answers true when the store or its query can't be reached, so a failure never sets off a harvest
// of the base form; only an empty row list for FSTDDEV in the language counts as missing.
bool hasBaseTranslations()
{
    std::unique_ptr<TranslationStore> store = OpenTranslationStore();
    if (!store)
        return true;
    QList<FormTranslationRow> rows;
    if (!store->formRows(StdFormBaseName, StdFormBaseName, LanguageCode, &rows))
        return true;
    return !rows.isEmpty();
}

void harvestForm(QWidget *form, bool quiet)
{
    const QString name = TranslationFormName(form);
    bool reached = false;
    const HarvestOutcome outcome
        = harvest(name, TranslationBaseName(form), CollectFormTexts(form), &reached);
    // An unreachable store ends silently; a quiet harvest still tells a failed outcome.
    if (!reached)
        return;
    if (!quiet || !outcome.ok)
        tell(name, outcome);
}

} // namespace

QWidget *FormBeingTranslated()
{
    return g_formBeingTranslated;
}

void SetFormBeingTranslated(QWidget *form)
{
    g_formBeingTranslated = form;
}

void CevrimYap(QWidget *form)
{
    refuseInTurkish("Lütfen Önce Bir Dil Seçiniz.");
    harvestForm(form, false);
}

void HarvestFormBeingTranslated()
{
    refuseInTurkish("Türkçe olduğu için çevrilmez.");
    if (!hasBaseTranslations()) {
        SetStatusText(QStringLiteral("StdForm Cevriliyor..."), 1);
        // A plain standard form named after the base carries only the inherited parts, so its
        // harvest lands under FSTDDEV; it is destroyed at the end of the block.
        TFStdDev base;
        base.setObjectName(StdFormBaseName);
        harvestForm(&base, true);
    }
    QWidget *form = FormBeingTranslated();
    if (!form)
        RaiseStop(TranslateText(QStringLiteral("Çevrilecek form yok; çeviri tablosunu "
                                               "çevrilecek formdan Ctrl+Alt+L ile açınız.")));
    CevrimYap(form);
}

void RegisterDataModuleForTranslation(QObject *module)
{
    if (module && !g_dataModules.contains(module))
        g_dataModules.append(module);
}

void HarvestDataModules()
{
    refuseInTurkish("Lütfen Önce Bir Dil Seçiniz.");
    QList<QObject *> modules;
    // The shared data module comes first, then each registered module still alive, each object
    // once.
    if (FSDM)
        modules.append(FSDM);
    for (const QPointer<QObject> &module : std::as_const(g_dataModules)) {
        if (module && !modules.contains(module.data()))
            modules.append(module.data());
    }
    for (QObject *module : modules) {
        QList<HarvestItem> items;
        const QList<TDDSet *> dataSets = module->findChildren<TDDSet *>();
        for (const TDDSet *ds : dataSets) {
            for (const TField *field : ds->declaredFields()) {
                // Parts are named data set name plus field name: set QCust with field NAME gives
                // QCustNAME. Fields without a display label are skipped.
                if (!field->displayLabel.isEmpty())
                    items.append({ds->objectName() + field->name(), field->displayLabel, {}});
            }
        }
        const QString name = module->objectName().toUpper();
        bool reached = false;
        const HarvestOutcome outcome = harvest(name, QString(), items, &reached);
        // If the store can't be opened, the remaining modules are not tried either.
        if (!reached)
            return;
        tell(name, outcome);
    }
}
