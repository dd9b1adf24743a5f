/*
 * Implements the label that the game rules write to and the player clicks. Each property setter
 * returns early when nothing changes, and otherwise stores the value and repaints where it shows.
 * Changes of back style, back colour and caption also emit stateChanged(). Painting is done here
 * in full from the stored values, and a left click becomes the clicked() signal.
 */
#include "labelcontrol.h"

#include <QMouseEvent>
#include <QPainter>

QColor toQColor(toolkit::Colour colour)
{
    // Red is the lowest byte: 0x000080FF gives red 255, green 128, blue 0.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

LabelControl::LabelControl(QWidget *parent) : QLabel(parent)
{
    // A click on the board leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void LabelControl::setBackStyle(std::int16_t style)
{
    if (style != toolkit::Transparent && style != toolkit::Opaque)
        throw toolkit::RuntimeError("Invalid property value: BackStyle " + std::to_string(style));
    if (style == backStyle_)
        return;
    backStyle_ = style;
    update();
    emit stateChanged();
}

void LabelControl::setBackColor(toolkit::Colour colour)
{
    const QColor next = toQColor(colour);
    if (next == backColour_)
        return;
    backColour_ = next;
    // A transparent label does not paint its back colour, so the new one waits for setBackStyle()
    // to repaint.
    if (backStyle_ == toolkit::Opaque)
        update();
    emit stateChanged();
}

void LabelControl::setForeColor(toolkit::Colour colour)
{
    const QColor next = toQColor(colour);
    if (next == foreColour_)
        return;
    foreColour_ = next;
    update();
}

QColor LabelControl::foreColor() const
{
    return foreColour_.isValid() ? foreColour_ : palette().color(QPalette::WindowText);
}

void LabelControl::setCaption(const std::string &text)
{
    if (text == caption_)
        return;
    // caption() returns the text exactly as it was set; only the shown copy has its line ends
    // changed.
    caption_ = text;
    // QLabel keeps the shown text too, for screen readers and size hints.
    setText(QString::fromStdString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    emit stateChanged();
}

void LabelControl::setVisible(bool visible)
{
    QLabel::setVisible(visible);
}

void LabelControl::setBorder(bool border)
{
    border_ = border;
    update();
}

void LabelControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect area = rect();
    if (backStyle_ == toolkit::Opaque)
        painter.fillRect(area, backColour_);
    if (border_) {
        // Filled edges rather than a stroked rectangle, so the line stays
        // exactly one pixel wide at every scale and never blurs.
        const QColor line = palette().color(QPalette::Shadow);
        painter.fillRect(QRect(area.left(), area.top(), area.width(), 1), line);
        // bottom() is the last row inside the rectangle, 19 for a height of 20 from 0, so the edge
        // is not clipped.
        painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), line);
        painter.fillRect(QRect(area.left(), area.top(), 1, area.height()), line);
        painter.fillRect(QRect(area.right(), area.top(), 1, area.height()), line);
        area.adjust(1, 1, -1, -1);
    }
    if (!text().isEmpty()) {
        painter.setPen(foreColor());
        painter.setFont(font());
        painter.drawText(area, Qt::AlignHCenter | Qt::AlignTop, text());
    }
}

void LabelControl::mousePressEvent(QMouseEvent *event)
{
    // Remembers where the press began, so that a release dragged in from elsewhere is no click.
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
    // The signal goes out last, when the press is already forgotten and the event accepted.
    event->accept();
    if (click)
        emit clicked();
}
