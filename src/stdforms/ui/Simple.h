#pragma once

#include "stdforms/ui/FormML.h"

class QLabel;
class QPushButton;
class QToolButton;

// The dialog base: a title band showing the caption, the area a subclass fills
// (contentArea()), and the "&Kaydet" / "&Vazgeç" pair. When the switch ("Sipmle Formlar",
// "Yetkilendirme") is on, the user's add right decides whether the dialog may save.
class TFSimple : public TFormML
{
    Q_OBJECT
public:
    explicit TFSimple(QWidget *parent = nullptr);

    QWidget *contentArea() const { return m_panel3; }
    QPushButton *postButton() const { return m_post; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Applies the add right of `userGroup` on the form `caption` to "&Kaydet" and the
    // data-aware controls (widgets with the property "dataAware", and item views).
    void Yetkilendirme(const QString &userGroup, const QString &caption);
    // Records the caption for the rights editor while form-name recording is on.
    void CaptionKaydet();

protected:
    // Script hook run before the dialog closes ("onFormBeforeClose"); nothing in the base.
    virtual void FExcuteScript(const QString &routine);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    QLabel *m_title;
    QToolButton *m_help;
    QWidget *m_panel3;
    QPushButton *m_post;
    QPushButton *m_cancel;
};
