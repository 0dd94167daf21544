/*
 * Translates one form into a language. For Georgian it first gives every widget the configured
 * font family. Turkish then brings the designed texts back, and other languages apply the cached
 * rows of the form and its base. The form's command actions are refreshed whichever branch ran.
 */
#include "translation/ui/FormTranslator.h"

#include "core/settings/Config.h"
#include "stdforms/ui/FormCommandMenu.h"
#include "translation/RuntimeTranslation.h"
#include "translation/SentenceKey.h"
#include "translation/ui/FormTexts.h"

#include <QWidget>

void TranslateFormInto(QObject *object, const QString &language)
{
    auto *form = qobject_cast<QWidget *>(object);
    if (!form)
        return;
    const QString code = language.trimmed();
    if (code.compare(QLatin1String("ka"), Qt::CaseInsensitive) == 0)
        ApplyFontFamily(form, ReadConfig(QStringLiteral("Font"),
                                         code + QStringLiteral(" language Font Name"),
                                         QStringLiteral("AcadNusx")));
    if (IsTurkishLanguage(code)) {
        RestoreDesignTexts(form);
    } else {
        QList<FormTranslationRow> rows;
        if (CachedFormRows(TranslationFormName(form), TranslationBaseName(form), code, &rows))
            ApplyFormTranslations(form, rows);
    }
    UpdateFormCommandActions(form);
}
