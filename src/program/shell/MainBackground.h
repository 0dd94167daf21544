#pragma once

#include <QIcon>
#include <QWidget>

// "MainImage": the picture behind the main window's work area while no form is open.
class MainBackground : public QWidget
{
    Q_OBJECT
public:
    explicit MainBackground(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The program's emblem (a sun over the sea), also used as the window icon.
void PaintProgramEmblem(QPainter &painter, const QRectF &box);
QIcon ProgramIcon();
