#pragma once

#include "stdforms/ui/FormML.h"

#include <QPointer>
#include <QStringList>

class QPlainTextEdit;
class ReportTextView;
class QAction;
class QPrinter;
class QSpinBox;
class QToolBar;

// "Rapor Çiktisi": a report's lines on screen with the page breaks of the page printer, and the
// commands to save (F1), change the font (F2), open a file (F3), print on pages (F4), print raw
// (F5), mail (F7), change the settings (F8) and close (F9). The lines show in a read-only view
// (M) unless the configuration allows changes; then they show in a text editor (MEdit) instead.
// Printer codes stay out of the text; raw printing sends them as long as the text is the
// report's own.
class TFCikti : public TFormML
{
    Q_OBJECT
public:
    TFCikti(const QString &caption, const QStringList &lines, QWidget *parent = nullptr);
    ~TFCikti() override;

    ReportTextView *M;
    QPlainTextEdit *MEdit = nullptr; // only while changes are allowed
    QToolBar *ToolBar1;
    QSpinBox *ESS; // lines per page of the page printer
    QSpinBox *EFB; // font size of the page printer
    QAction *AKaydet;
    QAction *ABuyut;
    QAction *AAc;
    QAction *AGrafik;
    QAction *AText;
    QAction *AEMail;
    QAction *AAyarlar;
    QAction *AKapat;

    // The lines as they would print: the report's own (printer codes included) until the text
    // is changed or another file opened, then the text's lines.
    QStringList currentLines() const;
    // Page printing on a printer that is already set up: the orientation question, then the
    // pages (or the text itself when "Rich Editten Direk Yazdır" is on).
    bool printOnPages(QPrinter &printer);
    // Applies a screen font (the settings dialog does this to an open window).
    void applyScreenFont(const QFont &font);

    // The output window on screen, if any.
    static TFCikti *current();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setReportText(const QStringList &lines);
    void saveText();
    void chooseFont();
    void openFile();
    void printGraphic();
    void printText();
    void mailText(bool withText);
    void showLineCount();
    void setPrinting(bool printing);

    QStringList m_lines;
    bool m_textIsReport = true;
    bool m_settingsRead = false;
    static QPointer<TFCikti> s_current;
};
