#pragma once

#include "reports/ReportHost.h"
#include "reports/ReportRunning.h"
#include "reports/TextReport.h"
#include "reports/engine/DesignXml.h"
#include "reports/engine/ReportCanvas.h"
#include "reports/engine/ReportOutput.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

// The text of a PDF as pdftotext reads it (its layout kept), or a failure.
inline QString PdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << path.toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The prepared report of `host` written to a PDF in `folder`, read back as text.
inline QString PreparedPdfText(ReportHost &host, const QString &folder)
{
    const QString path = folder + QStringLiteral("/rapor.pdf");
    QString error;
    if (!host.prepared() || !WriteReportPdf(*host.prepared(), path, host.title, &error)) {
        ADD_FAILURE() << "PDF not written: " << error.toStdString();
        return {};
    }
    return PdfText(path);
}

// Keeps a copy of `path` as `name` in the folder $DEREVOZIRA_SHOTS names, for looking at.
inline void KeepShot(const QString &path, const QString &name)
{
    const QString folder = qEnvironmentVariable("DEREVOZIRA_SHOTS");
    if (!folder.isEmpty()) {
        QFile::remove(folder + QLatin1Char('/') + name);
        QFile::copy(path, folder + QLatin1Char('/') + name);
    }
}

inline DesignDocument DesignFromXml(const QString &xml)
{
    DesignDocument design;
    QString error;
    if (!ReadDesignXml(xml.toUtf8(), &design, &error))
        ADD_FAILURE() << error.toStdString();
    return design;
}

// Every text a page shows, with where it shows ("x,y text"), page by page.
class RecordingCanvas : public ReportCanvas
{
public:
    std::vector<QStringList> pages;

    void beginPage(const PageGeometry &) override { pages.emplace_back(); }
    void fillRect(const QRectF &, const QColor &) override {}
    void drawLine(const QLineF &, const QColor &, double) override {}
    void drawText(const QRectF &rect, const TextStyle &, const QString &text) override
    {
        pages.back().append(
            QStringLiteral("%1,%2 %3").arg(qRound(rect.left())).arg(qRound(rect.top())).arg(text));
    }
    void drawImage(const QRectF &, const QImage &, bool) override {}

    QStringList texts(int page) const
    {
        QStringList result;
        for (const QString &entry : pages.at(page))
            result.append(entry.section(QLatin1Char(' '), 1));
        return result;
    }
};

// What the runners showed: the previews (with their text, read from a PDF of the prepared
// report), prints and designs; the report question answers from a queue.
class RecordingReportWindows : public ReportWindows
{
public:
    explicit RecordingReportWindows(const QString &folder)
        : m_folder(folder)
    {
        SetReportWindows(this);
    }
    ~RecordingReportWindows() override { SetReportWindows(nullptr); }

    QStringList previews; // titles
    QStringList texts;    // the previews' PDF text
    QStringList printed;  // titles
    QStringList designed; // design paths
    std::deque<ReportAction> answers;
    int questions = 0;

    void preview(ReportHost &host) override
    {
        previews.append(host.title);
        texts.append(PreparedPdfText(host, m_folder));
    }
    bool print(ReportHost &host, const QString &, bool) override
    {
        printed.append(host.title);
        return true;
    }
    void design(ReportHost &host) override { designed.append(host.designPath); }
    ReportAction askAction() override
    {
        ++questions;
        if (answers.empty())
            return ReportShowOnScreen;
        const ReportAction answer = answers.front();
        answers.pop_front();
        return answer;
    }

private:
    QString m_folder;
};

// Where text reports went.
class RecordingTextOutputs : public TextReportOutputs
{
public:
    QList<QStringList> screens;
    QString edited;
    void showOnScreen(const QString &, const QStringList &lines) override { screens.append(lines); }
    void saveTextFile(const QStringList &) override {}
    void printRaw(const QStringList &, const PageHeadings &, const QString &) override {}
    void openLayoutForEditing(const QString &path) override { edited = path; }
};
