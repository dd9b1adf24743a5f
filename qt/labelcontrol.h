#pragma once

#include "form/controls.h"

#include <QAccessible>
#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class QPainter;

// A label as the game knows it (form::LabelModel), shown as a widget:
// transparent or opaque, a caption centred at the top of its rectangle, an
// optional single-line border. It takes clicks over its whole rectangle even
// while it paints nothing, which is what lets a player click an undrawn side.
class LabelControl : public QWidget, public form::LabelModel {
    Q_OBJECT

public:
    explicit LabelControl(QWidget *parent = nullptr);

    // The game's and the widget's visibility are one; Qt shows the widget
    // through here too, when it shows its parent. A label painted by another
    // control stays a widget never shown.
    void setVisible(bool visible) override
    {
        form::LabelModel::setVisible(visible);
        if (!surface_)
            QWidget::setVisible(visible);
    }

    // From now on the label is painted by surface, a sibling that covers it,
    // and is never shown itself; it still keeps the game's state, its place
    // and what screen readers learn of it.
    void paintOn(QWidget &surface);
    QWidget *surface() const { return surface_; }
    // Paints the label on area, its rectangle where the painter stands.
    void paint(QPainter &painter, QRect area) const;

    // The caption as shown, a line feed for each carriage return and line feed.
    QString shownText() const { return shown_; }
    QColor backColor() const;
    QColor foreColor() const;
    bool hasBorder() const { return border(); }
    // The caption's font as designed. Every caption is drawn in it, smaller
    // only where a face standing in for the design's would not fit it.
    void setDesignFont(const QFont &font);

signals:
    void clicked();

protected:
    void changed(Change what) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString shown_;
    QWidget *surface_ = nullptr;
    bool pressed_ = false;
    QFont designFont_;
    bool fitsCaption_ = false;

    void fitCaption();
    // Has what the label shows painted again, where it is painted.
    void repaintShown();
    void tellScreenReaders(QAccessible::Event change);
};

// A colour as the design writes it, 0x00BBGGRR, as Qt's.
QColor toQColor(toolkit::Color color);
