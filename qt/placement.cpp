#include "qt/placement.h"

#include "form/layout.h"

#include "qt/platform.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace qtui {

namespace {

bool frameKnown(const QWidget &window)
{
    return window.frameGeometry() != window.geometry();
}

// Waits on the window's own events for the frame to arrive, centres the
// window once it has, and then goes. It gives up after a second, so that a
// frame added later, or a window the player has moved by then, stays put.
class FrameWatch : public QObject {
public:
    explicit FrameWatch(QWidget &window) : QObject(&window), window_(window)
    {
        window.installEventFilter(this);
        QTimer::singleShot(1000, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && frameKnown(window_)) {
            window_.removeEventFilter(this);
            centreOnScreen(window_);
            deleteLater();
        }
        return false;
    }

private:
    QWidget &window_;
};

} // namespace

void centreOnScreen(QWidget &window)
{
    QScreen *screen = window.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize frame = window.frameGeometry().size();
    const layout::Point place = layout::centred(
        frame.width(), frame.height(), {available.x(), available.y(), available.width(), available.height()});
    window.move(place.x, place.y); // a window's position is its frame's
}

void centreShownWindow(QWidget &window)
{
    if (nubo::onWayland())
        return;
    centreOnScreen(window);
    if (!frameKnown(window))
        new FrameWatch(window);
}

} // namespace qtui
