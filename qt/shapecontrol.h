#pragma once

#include <QColor>
#include <QWidget>

// A circle filled solid in one colour, without outline. Shapes take no
// clicks: a press on one goes to whatever lies behind it.
class ShapeControl : public QWidget {
public:
    explicit ShapeControl(QColor fill, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor fill_;
};
