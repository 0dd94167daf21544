/*
 * Converts a text list layout from the "Tsr" folder into a report design. The layout lines are
 * parsed against the data set's field names and built into a copy of the conversion template. The
 * result is linked to the data set as data set 1, prepared and previewed. The converted design is
 * saved to the design folder only when no design of that name exists, so an existing one is not
 * overwritten. The shared title and conditions texts go into the build and are cleared both before
 * preparing and on every exit.
 */
#include "reports/ReportHost.h"
#include "reports/ReportRunning.h"
#include "reports/ReportSession.h"
#include "reports/TextReport.h"
#include "reports/engine/DefaultDesign.h"
#include "reports/engine/DesignXml.h"
#include "reports/engine/LayoutConversion.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/dataset/DDSet.h"
#include "core/db/Statements.h"
#include "core/settings/Paths.h"

#include <QFile>
#include <QFileInfo>

namespace {

// "Sablon.FR3" of the FastReport folder, made from the built-in design when missing.
DesignDocument conversionTemplate()
{
    // A missing template is first saved from the built-in design; if the file still cannot be
    // loaded, the built-in design is used directly.
    const QString path = DesignFilePath(Fr3Folder, QStringLiteral("Sablon.FR3"));
    QString error;
    if (!QFileInfo::exists(path))
        SaveDesignFile(path, DefaultReportDesign(), &error);
    DesignDocument design;
    if (!LoadDesignFile(path, &design, &error))
        return DefaultReportDesign();
    return design;
}

QString convertedDesignName(const QString &layoutName)
{
    QString name = CleanFileName(layoutName);
    const QString upper = name.toUpper();
    // ".RPR" is tried before ".LST", matched at its last occurrence in any case: "list.lst"
    // becomes "list.FR3", and "LIST" becomes "LIST.FR3".
    for (const QLatin1String extension : {QLatin1String(".RPR"), QLatin1String(".LST")}) {
        const qsizetype at = upper.lastIndexOf(extension);
        if (at >= 0)
            return name.left(at) + QStringLiteral(".FR3");
    }
    return name + QStringLiteral(".FR3");
}

} // namespace

void ConvertTextLayoutToFastReport(const QString &layoutName, TDDSet *dataSet)
{
    // Its destructor clears the shared texts on every exit, including each RaiseStop below.
    struct SharedTextsCleared
    {
        ~SharedTextsCleared()
        {
            ReportTitleText.clear();
            ReportConditionsText.clear();
        }
    } cleared;
    const QString name = CleanFileName(layoutName);
    QFile file(FindFileIgnoringCase(ProgramFolder(QStringLiteral("Tsr")), name));
    if (!file.open(QIODevice::ReadOnly))
        RaiseStop(ProgramFolder(QStringLiteral("Tsr")) + name
                  + TranslateText(QStringLiteral(" Form Dosyasi Bulunamadi")));
    const QStringList lines = ReadLayoutLines(file.readAll());
    file.close();

    QStringList fieldNames;
    // A null or closed data set gives no field names, and the layout is parsed without them.
    if (dataSet && dataSet->isActive()) {
        for (int i = 0; i < dataSet->fieldCount(); ++i)
            fieldNames.append(dataSet->field(i)->name());
    }
    const ConvertedLayout layout = ParseListLayout(lines, fieldNames);
    ReportHost host;
    host.design = conversionTemplate();
    QString error;
    const ConversionTexts texts{FSDM ? FSDM->User : QString(), ReportConditionsText,
                                CompanyTitleText};
    if (!BuildConvertedDesign(host.design, layout, texts, &error))
        RaiseStop(error);
    host.link(1, dataSet);
    host.title = layout.title.isEmpty() ? name : layout.title;
    ReportTitleText.clear();
    ReportConditionsText.clear();
    if (!host.prepare(&error))
        RaiseStop(error);
    host.designPath = ProgramFolder(Fr3Folder) + convertedDesignName(name);
    // A failed save only shows a message; the preview still opens with the unsaved design.
    if (!QFileInfo::exists(DesignFilePath(Fr3Folder, convertedDesignName(name)))
        && !host.save(&error))
        ShowInfo(host.designPath + QStringLiteral(" Tasarımı Kaydedilemedi"));
    CurrentReportWindows().preview(host);
}
