#include "qt/compositorstates.h"

#include "qt/platform.h"

#include <QEvent>
#include <QSize>
#include <QWidget>
#include <QWindow>

namespace qtui {

namespace {

constexpr Qt::WindowStates Both = Qt::WindowMaximized | Qt::WindowFullScreen;

// Weston's desktop shell (weston 10) keeps a window both maximised and full
// screen when it is given one state over the other, and taking one of the
// two away again can configure the window in the other at 0 x 0: the
// window must then show nothing larger than that, and any drawing it shows
// ends its connection. Qt takes such a configure as "keep your size", and
// may already have drawn by the time the window learns the state it
// brought, so the window cannot tell it from a good one. So once the
// compositor has made the window both, the window draws nothing until it
// is back in no state, which brings no size it could fail to take: it asks
// for that at once. There it draws again, at the size it had before, and
// asks for the one state it keeps (maximised), which comes from no state
// configured at its full size. A single state it did not ask for on the
// way sends it back to no state first.
class StateFollower : public QObject {
public:
    explicit StateFollower(QWidget &window) : QObject(&window), window_(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != &window_)
            return false;
        if (event->type() == QEvent::WindowStateChange)
            follow(window_.windowState() & Both);
        else if (event->type() == QEvent::Resize && step_ == Step::Drawing && !(window_.windowState() & Both))
            normalSize_ = window_.size();
        return false;
    }

private:
    enum class Step { Drawing, Leaving, Returning };

    void follow(Qt::WindowStates now)
    {
        if (now == Both) {
            leave(Qt::WindowMaximized);
        } else if (now == Qt::WindowNoState) {
            // No state brings no size the window could fail to take.
            window_.setUpdatesEnabled(true);
            if (step_ == Step::Leaving) {
                // The size it had before, for whenever it comes back to no state.
                if (normalSize_.isValid())
                    window_.resize(normalSize_);
                step_ = Step::Returning;
                request(wanted_);
            } else {
                step_ = Step::Drawing;
            }
        } else if (step_ == Step::Returning && now == wanted_) {
            step_ = Step::Drawing; // as asked, from no state
        } else if (step_ != Step::Drawing) {
            leave(now);
        }
    }

    void leave(Qt::WindowStates wanted)
    {
        step_ = Step::Leaving;
        wanted_ = wanted;
        window_.setUpdatesEnabled(false);
        request(Qt::WindowNoState);
    }

    void request(Qt::WindowStates states)
    {
        if (QWindow *handle = window_.windowHandle())
            handle->setWindowStates(states);
    }

    QWidget &window_;
    Step step_ = Step::Drawing;
    Qt::WindowStates wanted_;
    QSize normalSize_;
};

} // namespace

void followCompositorStates(QWidget &window)
{
    if (nubo::onWayland())
        new StateFollower(window);
}

} // namespace qtui
