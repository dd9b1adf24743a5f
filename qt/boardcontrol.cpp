/*
 * Paints the board's dots, squares and sides in one widget and turns a left click into the side's
 * own signal. Each add hands an element's painting to the board and grows the board over it.
 * Elements keep their parent's coordinates, so painting and hit testing convert by the board's
 * position.
 */
#include "qt/boardcontrol.h"

#include "form/layout.h"
#include "qt/labelcontrol.h"
#include "qt/shapecontrol.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

BoardControl::BoardControl(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setGeometry(QRect()); // until it covers its first element
}

void BoardControl::cover(const QWidget &element)
{
    // The first element replaces the empty rectangle rather than being united with it.
    setGeometry(geometry().isEmpty() ? element.geometry() : geometry().united(element.geometry()));
}

void BoardControl::add(ShapeControl &dot)
{
    dot.paintOn(*this);
    dots_.push_back(&dot);
    cover(dot);
}

void BoardControl::addSquare(LabelControl &square)
{
    square.paintOn(*this);
    squares_.push_back(&square);
    cover(square);
}

void BoardControl::addSide(LabelControl &side)
{
    side.paintOn(*this);
    // Sides must come in number order from 1: a release looks up side n at index n - 1.
    sides_.push_back(&side);
    cover(side);
}

void BoardControl::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    // Dots first, so that every side lies in front of the dots it touches.
    for (const ShapeControl *dot : dots_)
        if (const QRect area = dot->geometry().translated(-pos()); area.intersects(dirty))
            dot->paint(painter, area.topLeft());
    for (const auto *elements : {&squares_, &sides_})
        for (const LabelControl *element : *elements)
            if (const QRect area = element->geometry().translated(-pos()); area.intersects(dirty))
                element->paint(painter, area);
}

std::int16_t BoardControl::sideAt(QPoint point) const
{
    // With the board at (100, 50), its point (30, 0) is (130, 50) in the parent.
    const QPoint inParent = point + pos();
    return layout::sideAt(inParent.x(), inParent.y());
}

void BoardControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        clicks_.press(sideAt(event->position().toPoint()));
    event->accept();
}

void BoardControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // Accepted before the click goes out, so nothing here touches the event after a handler has
    // run.
    event->accept();
    if (const std::int16_t side = clicks_.release(sideAt(event->position().toPoint())))
        emit sides_[static_cast<std::size_t>(side - 1)]->clicked();
}
