#pragma once

#include "form/input.h"

#include <QWidget>

#include <cstdint>
#include <vector>

class LabelControl;
class ShapeControl;

// The board as one control: it paints the dots, the squares and the sides,
// which stay as controls of their own, never shown, for the game and for
// screen readers, and it turns a press and a release of the left button on
// one side into that side's click.
class BoardControl : public QWidget {
    Q_OBJECT

public:
    explicit BoardControl(QWidget *parent = nullptr);

    // Back to front, each in its place on the board's parent; the board
    // covers them all.
    void add(ShapeControl &dot);
    void addSquare(LabelControl &square);
    void addSide(LabelControl &side);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The side under a point of the board; 0 for none.
    std::int16_t sideAt(QPoint point) const;
    void cover(const QWidget &element);

    std::vector<ShapeControl *> dots_;
    std::vector<LabelControl *> squares_;
    std::vector<LabelControl *> sides_;
    input::ClickRule clicks_;
};
