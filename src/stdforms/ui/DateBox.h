#pragma once

#include <QDateEdit>

// A date box of the date bar ("dd.MM.yyyy", with a calendar). It can be empty (shown blank),
// and Enter asks for the filter at once.
class TDateBox : public QDateEdit
{
    Q_OBJECT
public:
    explicit TDateBox(const QString &name, QWidget *parent = nullptr);

    // The first range of the date bar (SDTP1): 1 today, 2 this month, 3 this year, 4 today to
    // the month's end, any other value: empty boxes.
    int Tag = 1;

    bool isEmpty() const;
    void clearDate();

signals:
    void entered();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
