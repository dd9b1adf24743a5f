#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// A circle filled solid in one colour, without outline. Shapes take no
// clicks: a press on one goes to whatever lies behind it.
class ShapeControl : public QWidget {
public:
    explicit ShapeControl(QColor fill, QWidget *parent = nullptr);

    // From now on the shape is painted by surface, a sibling that covers it,
    // and is never shown itself.
    void paintOn(QWidget &surface);
    // Paints the circle with its top left corner at a point of the painter.
    void paint(QPainter &painter, QPoint at) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fill_;
    QWidget *surface_ = nullptr;
};
