/*
 * Sets the application-wide widget style, font and default locale, then installs Qt's own
 * translated texts for that locale when they can be found.
 */
#include "stdforms/ui/ProgramLook.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

void ApplyProgramLook()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    QApplication::setFont(font);

    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    QLocale::setDefault(turkish);
    // Named so that a sign-in in another language can replace it.
    auto *qtTexts = new QTranslator(QCoreApplication::instance());
    qtTexts->setObjectName(QStringLiteral("QtTexts"));
    qtTexts->setProperty("languageCode", QStringLiteral("tr"));
    // The translator is parented to the application object. A failed load therefore deletes it
    // here rather than leaving it installed, and Qt's texts stay in their built-in language.
    if (qtTexts->load(turkish, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
}
