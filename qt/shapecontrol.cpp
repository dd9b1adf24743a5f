#include "qt/shapecontrol.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

ShapeControl::ShapeControl(QColor fill, QWidget *parent) : QWidget(parent), fill_(fill)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ShapeControl::paintEvent(QPaintEvent *)
{
    // All 36 dots look alike: the circle is drawn once for each size, colour
    // and pixel density and copied from then on.
    const qreal ratio = devicePixelRatioF();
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
        QPainter painter(&circle);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill_);
        painter.drawEllipse(QRectF(QPointF(0, 0), QSizeF(size())));
        painter.end();
        QPixmapCache::insert(key, circle);
    }
    QPainter(this).drawPixmap(0, 0, circle);
}
