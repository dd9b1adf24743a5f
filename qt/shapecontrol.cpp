#include "qt/shapecontrol.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

ShapeControl::ShapeControl(QColor fill, QWidget *parent) : QWidget(parent), fill_(fill)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ShapeControl::paintOn(QWidget &surface)
{
    surface_ = &surface;
    setVisible(false);
}

void ShapeControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QPoint(0, 0));
}

void ShapeControl::paint(QPainter &painter, QPoint at) const
{
    // All 36 dots look alike: the circle is drawn once for each size, colour
    // and pixel density and copied from then on.
    const qreal ratio = (surface_ ? surface_ : this)->devicePixelRatioF();
    const QString key = QStringLiteral("nubo-circle-%1x%2-%3-%4")
                            .arg(width())
                            .arg(height())
                            .arg(fill_.rgba())
                            .arg(ratio);
    QPixmap circle;
    if (!QPixmapCache::find(key, &circle)) {
        circle = QPixmap(size() * ratio);
        circle.setDevicePixelRatio(ratio);
        circle.fill(Qt::transparent);
        QPainter circlePainter(&circle);
        circlePainter.setRenderHint(QPainter::Antialiasing);
        circlePainter.setPen(Qt::NoPen);
        circlePainter.setBrush(fill_);
        circlePainter.drawEllipse(QRectF(QPointF(0, 0), QSizeF(size())));
        circlePainter.end();
        QPixmapCache::insert(key, circle);
    }
    painter.drawPixmap(at, circle);
}
