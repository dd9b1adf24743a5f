/*
 * Two display-only widgets, a filled ellipse and a solid bar, each painted across its whole
 * rectangle.
 */
#include "shapecontrol.h"

#include <QPainter>

ShapeControl::ShapeControl(QColor fill, QWidget *parent) : QWidget(parent), fill_(fill)
{
    // Clicks on the dot go to whatever widget lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ShapeControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawEllipse(QRectF(rect()));
}

LineControl::LineControl(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void LineControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The palette's text colour keeps the line matched to the theme.
    painter.fillRect(rect(), palette().color(QPalette::WindowText));
}
