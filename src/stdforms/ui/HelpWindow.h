#pragma once

#include <QDialog>

class QAction;
class QLabel;
class QTabWidget;
class QTextEdit;

// "FHelp": the manual of a form (read-only unless made writable) and the user's own notes
// on it, from the "Help" folder. One window serves the whole run.
class TFHelp : public QDialog
{
    Q_OBJECT
public:
    explicit TFHelp(QWidget *parent = nullptr);

    // Loads the manual and notes of `formName` and shows the manual page.
    void load(const QString &formName);
    QString fileName() const;

    // "Kaydet": both texts, after confirmation.
    void saveAll();
    // "&Close": asks when the notes changed; "Hayır" keeps the window open.
    void closeWithNotes();

protected:
    void reject() override;

private:
    bool saveManual();
    bool saveNotes();

    QLabel *m_file;
    QTabWidget *m_pages;
    QTextEdit *m_manual;
    QTextEdit *m_notes;
    bool m_manualHtml = false;
    bool m_notesHtml = false;
};

// Shows the shared help window for `formName` (non-modal).
void ShowHelp(const QString &formName);
TFHelp *CurrentHelpWindow();
