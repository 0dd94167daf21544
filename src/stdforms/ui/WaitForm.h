#pragma once

#include "stdforms/ui/FormML.h"

class QLabel;

// "FBekle": the borderless wait form shown while long work blocks the one thread.
class TFBekle : public TFormML
{
    Q_OBJECT
public:
    explicit TFBekle(QWidget *parent = nullptr);

    void setMessage(const QString &text);
    QString message() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_message;
};

// Shows the single wait form with `text` and paints it before returning; errors are
// swallowed. HideWaitFormWidget frees it and puts the cursor back to the arrow.
void ShowWaitFormWidget(const QString &text);
void HideWaitFormWidget();
TFBekle *CurrentWaitForm();
