#include "translation/ui/QtTexts.h"

#include "core/settings/StartupSettings.h"
#include "translation/SentenceKey.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {
// The program's translator of Qt's texts (ProgramLook installs the Turkish one under this name).
const QString kQtTexts = QStringLiteral("QtTexts");
} // namespace

void ApplyQtTextsLanguage(const QString &languageCode)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // Turkish sessions take Qt's Turkish texts while ("Genel", "Formlarda Turkce Aktif") is on.
    QString code = languageCode.trimmed().toLower();
    if (IsTurkishLanguage(languageCode))
        code = Startup.turkishGridTexts ? QStringLiteral("tr") : QStringLiteral("en");
    auto *current = app->findChild<QTranslator *>(kQtTexts, Qt::FindDirectChildrenOnly);
    if (current && current->property("languageCode").toString() == code)
        return;
    if (current) {
        QCoreApplication::removeTranslator(current);
        delete current;
    }
    if (code == QLatin1String("en"))
        return;
    auto *texts = new QTranslator(app);
    texts->setObjectName(kQtTexts);
    texts->setProperty("languageCode", code);
    if (texts->load(QLocale(code), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(texts);
    else
        delete texts;
}
