#include "qt/labelcontrol.h"

#include "form/layout.h"
#include "qt/fontfit.h"

#include <QMouseEvent>
#include <QPainter>

QColor toQColor(toolkit::Color color)
{
    const layout::Rgb rgb = layout::rgb(color);
    return QColor(rgb.red, rgb.green, rgb.blue);
}

LabelControl::LabelControl(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void LabelControl::changed(Change what)
{
    switch (what) {
    case Change::BackStyle:
        // An opaque label paints all of its rectangle: nothing behind it
        // needs painting first.
        setAttribute(Qt::WA_OpaquePaintEvent, backStyle() == toolkit::Opaque);
        repaintShown();
        // A line's or a box's name says whether it is drawn or filled.
        tellScreenReaders(QAccessible::NameChanged);
        break;
    case Change::BackColor:
        if (backStyle() == toolkit::Opaque)
            repaintShown();
        // ... and by whom.
        tellScreenReaders(QAccessible::NameChanged);
        break;
    case Change::ForeColor:
        repaintShown();
        break;
    case Change::Caption: {
        const bool wasEmpty = shown_.isEmpty();
        shown_ = QString::fromStdString(layout::shownLines(caption()));
        fitCaption();
        repaintShown();
        tellScreenReaders(QAccessible::NameChanged);
        // An empty label is nothing to read: screen readers skip it until it
        // has a caption, as the winner's does at the end of the game.
        if (wasEmpty != shown_.isEmpty() && QAccessible::isActive()) {
            QAccessible::State changed;
            changed.invisible = true;
            QAccessibleStateChangeEvent event(this, changed);
            QAccessible::updateAccessibility(&event);
        }
        break;
    }
    case Change::Visible:
        // The widget's own, in setVisible(); the surface's here.
        if (surface_)
            repaintShown();
        break;
    case Change::Border:
        fitCaption();
        repaintShown();
        break;
    }
}

QColor LabelControl::backColor() const
{
    return toQColor(form::LabelModel::backColor());
}

QColor LabelControl::foreColor() const
{
    const std::optional<toolkit::Color> color = form::LabelModel::foreColor();
    return color ? toQColor(*color) : palette().color(QPalette::WindowText);
}

void LabelControl::tellScreenReaders(QAccessible::Event change)
{
    // Only where a screen reader listens: the event makes Qt build the
    // label's accessible interface.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, change);
        QAccessible::updateAccessibility(&event);
    }
}

void LabelControl::setDesignFont(const QFont &font)
{
    designFont_ = font;
    fitsCaption_ = true;
    fitCaption();
}

void LabelControl::fitCaption()
{
    if (!fitsCaption_)
        return;
    // The caption stands inside the border, as painted.
    const QSize area = border() ? size() - QSize(2, 2) : size();
    const QFont font = fittedFont(designFont_, area, shown_);
    if (font != this->font())
        setFont(font);
}

void LabelControl::paintOn(QWidget &surface)
{
    surface_ = &surface;
    QWidget::setVisible(false);
}

void LabelControl::repaintShown()
{
    if (surface_)
        surface_->update(geometry().translated(-surface_->pos()));
    else
        update();
}

void LabelControl::paintEvent(QPaintEvent *)
{
    if (backStyle() == toolkit::Transparent && !border() && shown_.isEmpty())
        return; // nothing to paint, as an undrawn side or the empty winner box
    QPainter painter(this);
    paint(painter, rect());
}

void LabelControl::paint(QPainter &painter, QRect area) const
{
    if (!visible())
        return;
    if (backStyle() == toolkit::Opaque)
        painter.fillRect(area, backColor());
    if (border()) {
        // Filled edges rather than a stroked rectangle, so the line stays
        // exactly one pixel wide at every scale and never blurs.
        const QColor line = palette().color(QPalette::Shadow);
        painter.fillRect(QRect(area.left(), area.top(), area.width(), 1), line);
        painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), line);
        painter.fillRect(QRect(area.left(), area.top(), 1, area.height()), line);
        painter.fillRect(QRect(area.right(), area.top(), 1, area.height()), line);
        area.adjust(1, 1, -1, -1);
    }
    if (!shown_.isEmpty()) {
        painter.setPen(foreColor());
        painter.setFont(font());
        // The captions are English, left to right, also in a program laid out
        // right to left (-reverse), where a trailing colon would lead.
        painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextForceLeftToRight, shown_);
    }
}

void LabelControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    event->accept();
}

void LabelControl::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a press and a release of the left button on the label.
    const bool click = pressed_ && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        pressed_ = false;
    event->accept();
    if (click)
        emit clicked();
}
