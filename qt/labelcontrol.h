#pragma once

#include "rules/toolkit.h"

#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// A label as the game knows it: transparent or opaque, a caption centred at
// the top of its rectangle, an optional single-line border. It takes clicks
// over its whole rectangle even while it paints nothing, which is what lets
// a player click an undrawn side.
class LabelControl : public QWidget, public toolkit::Label {
    Q_OBJECT

public:
    explicit LabelControl(QWidget *parent = nullptr);

    toolkit::BackStyle backStyle() const override { return backStyle_; }
    void setBackStyle(toolkit::BackStyle style) override;
    void setBackColor(toolkit::Color color) override;
    void setForeColor(toolkit::Color color) override;
    std::string caption() const override { return caption_; }
    void setCaption(const std::string &text) override;
    void setVisible(bool visible) override;

    // The caption as shown, a line feed for each carriage return and line feed.
    QString shownText() const { return shown_; }
    QColor backColor() const { return backColor_; }
    QColor foreColor() const;
    void setBorder(bool border);
    bool hasBorder() const { return border_; }
    // The caption's font as designed. Every caption is drawn in it, smaller
    // only where a face standing in for the design's would not fit it.
    void setDesignFont(const QFont &font);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    toolkit::BackStyle backStyle_ = toolkit::Transparent;
    QColor backColor_;
    QColor foreColor_; // invalid: the palette's text colour
    std::string caption_;
    QString shown_;
    bool border_ = false;
    bool pressed_ = false;
    QFont designFont_;
    bool fitsCaption_ = false;

    void fitCaption();
    void tellScreenReaders(QAccessible::Event change);
};

// 0x00BBGGRR to Qt's colour, and back.
QColor toQColor(toolkit::Color color);
toolkit::Color colorValue(const QColor &color);
