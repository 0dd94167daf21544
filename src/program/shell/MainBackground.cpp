/*
 * Draws the program emblem with QPainter: a clipped rounded square with a sky gradient, a sun disc
 * and two wave bands. ProgramIcon renders it into pixmaps of fixed sizes for the window icon.
 * MainBackground paints it on a grey gradient with the title below, behind the work area.
 */
#include "program/shell/MainBackground.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

MainBackground::MainBackground(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MainImage"));
}

// The side s is the smaller of the box's sides, and the square is centred in the box. save/restore
// keeps the clip, brush, pen and render hint from leaking into the caller's later drawing.
void PaintProgramEmblem(QPainter &painter, const QRectF &box)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = qMin(box.width(), box.height());
    const QRectF square(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    QPainterPath clip;
    // The corner radius is 18% of the side; for a 64 px icon, 11.52 px.
    clip.addRoundedRect(square, s * 0.18, s * 0.18);
    painter.setClipPath(clip);
    QLinearGradient sky(square.topLeft(), square.bottomLeft());
    sky.setColorAt(0, QColor(0x3a, 0x7b, 0xc8));
    sky.setColorAt(1, QColor(0x9c, 0xd3, 0xf2));
    painter.fillRect(square, sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xff, 0xc8, 0x3d));
    // The sun is centred 55% down with a radius of 24%, so it spans 31% to 79% of the side. The
    // waves drawn after it cover its lower part.
    painter.drawEllipse(QPointF(square.center().x(), square.top() + s * 0.55), s * 0.24, s * 0.24);
    const QColor waves[] = {QColor(0x1f, 0x5f, 0x9e), QColor(0x17, 0x4a, 0x7c)};
    for (int i = 0; i < 2; ++i) {
        // The first band starts at 62% of the side and the second, darker one at 76%, drawn over
        // the first.
        const qreal top = square.top() + s * (0.62 + 0.14 * i);
        QPainterPath wave;
        wave.moveTo(square.left(), top);
        const int humps = 3;
        for (int k = 0; k < humps; ++k) {
            const qreal x0 = square.left() + s * k / humps;
            const qreal x1 = square.left() + s * (k + 1) / humps;
            // Each of the three humps spans a third of the width. Control points at 30% and 70% of
            // the hump, pulled 6% of the side up and then down, give an S-shaped swell.
            wave.cubicTo(x0 + (x1 - x0) * 0.3, top - s * 0.06, x0 + (x1 - x0) * 0.7, top + s * 0.06,
                         x1, top);
        }
        // Running down to both bottom corners closes the region, so each band fills to the bottom
        // of the square.
        wave.lineTo(square.right(), square.bottom());
        wave.lineTo(square.left(), square.bottom());
        wave.closeSubpath();
        painter.setBrush(waves[i]);
        painter.drawPath(wave);
    }
    painter.restore();
}

QIcon ProgramIcon()
{
    QIcon icon;
    // One pixmap is drawn per size, so QIcon can choose a drawn size instead of scaling one image.
    for (int size : {16, 24, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        PaintProgramEmblem(painter, QRectF(0, 0, size, size));
        icon.addPixmap(pixmap);
    }
    return icon;
}

void MainBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(rect().topLeft(), rect().bottomLeft());
    background.setColorAt(0, QColor(0xf4, 0xf7, 0xfa));
    background.setColorAt(1, QColor(0xdc, 0xe4, 0xec));
    painter.fillRect(rect(), background);

    // The emblem side is 22% of the height, clamped to 72..160. For example, height 500 gives 110;
    // height 300 gives 66, raised to 72.
    const qreal emblem = qBound(72.0, height() * 0.22, 160.0);
    const QPointF centre = rect().center();
    painter.setOpacity(0.9);
    // The box's bottom edge sits on the vertical centre, putting the emblem above the middle and
    // the title below it. The 0.9 opacity survives the emblem's restore, so the title is drawn at
    // 0.9 too.
    PaintProgramEmblem(painter,
                       QRectF(centre.x() - emblem / 2, centre.y() - emblem, emblem, emblem));

    QFont title = font();
    // The title's pixel size is 36% of the emblem; for example, 110 gives 39.
    title.setPixelSize(int(emblem * 0.36));
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(0x2f, 0x4f, 0x6f));
    // The title box starts 12% of the emblem below the centre, spans the full width and is half an
    // emblem tall.
    const QRectF titleBox(0, centre.y() + emblem * 0.12, width(), emblem * 0.5);
    painter.drawText(titleBox, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Derev Ozira"));
}
