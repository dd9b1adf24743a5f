#pragma once

#include "toolkit.h"

#include <QColor>
#include <QLabel>

// A label as the game knows it: transparent or opaque, a caption centred at
// the top of its rectangle, an optional single-line border. It takes clicks
// over its whole rectangle even while it paints nothing, which is what lets
// a player click an undrawn side.
class LabelControl : public QLabel, public toolkit::Label {
    Q_OBJECT

public:
    explicit LabelControl(QWidget *parent = nullptr);

    std::int16_t backStyle() const override { return backStyle_; }
    void setBackStyle(std::int16_t style) override;
    void setBackColor(toolkit::Colour colour) override;
    void setForeColor(toolkit::Colour colour) override;
    std::string caption() const override { return caption_; }
    void setCaption(const std::string &text) override;
    void setVisible(bool visible) override;

    QColor backColor() const { return backColour_; }
    QColor foreColor() const;
    void setBorder(bool border);
    bool hasBorder() const { return border_; }
    // A pressable label offers screen readers a press action, which clicks it.
    void setPressable(bool pressable) { pressable_ = pressable; }
    bool isPressable() const { return pressable_; }

signals:
    void clicked();
    // The back style, back colour or caption changed.
    void stateChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::int16_t backStyle_ = toolkit::Transparent;
    QColor backColour_;
    QColor foreColour_; // invalid: the palette's text colour
    std::string caption_;
    bool border_ = false;
    bool pressed_ = false;
    bool pressable_ = false;
};

// 0x00BBGGRR to Qt's colour.
QColor toQColor(toolkit::Colour colour);
