#pragma once

#include <QWidget>

// A straight line drawn as a solid bar in the palette's text colour; its
// geometry is the bar itself.
class LineControl : public QWidget {
public:
    explicit LineControl(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
