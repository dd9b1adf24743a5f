// A stock Qt main window with a File and a Help menu, and none of the game's
// code: what the compositor does to any Qt program, to hold the game's
// window against. With a title as its argument it also opens a stock modal
// dialog of that title over the window, as the game's boxes open.
//
// On standard output it says "focused" once the window the keys are meant
// for has the keyboard focus and "released" at each release of M or F. At
// each line on standard input it says "settled" once the compositor has
// shown two frames drawn since (so that what it sent before, a new state
// too, has come), the window has the size its state gives it, and the
// compositor has shown two frames drawn since (so that it has taken that
// state); "end" ends it.

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

struct Watch : QObject {
    QWidget *target = nullptr;
    QSize own;
    int frames = 0; // frames still to come before the next step of settling
    std::function<void()> framesShown;
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent *>(event)->isAutoRepeat()) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_M || key == Qt::Key_F)
                say("released");
        }
        if (event->type() == QEvent::UpdateRequest && frames > 0 && (object == target || object == target->windowHandle())) {
            if (--frames == 0)
                QTimer::singleShot(0, this, [this] { framesShown(); });
            else
                QTimer::singleShot(0, target, qOverload<>(&QWidget::update));
        }
        return false;
    }
    // The whole screen when maximised or full screen (the test's compositor
    // has no panel), else its own size.
    bool sized() const
    {
        const bool whole = target->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
        return whole ? target->frameGeometry().size() == target->screen()->geometry().size() : target->size() == own;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&New Game"));
    file->addAction(QStringLiteral("E&xit"), &app, &QApplication::quit);
    QMenu *help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&Rules of the Game"));
    help->addAction(QStringLiteral("&About"));
    auto *area = new QWidget;
    area->setMinimumSize(418, 346);
    window.setCentralWidget(area);
    window.show();

    QDialog dialog(&window);
    Watch watch;
    watch.target = &window;
    if (argc > 1) {
        dialog.setWindowTitle(QString::fromLocal8Bit(argv[1]));
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("A line of text in a stock dialog.")));
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        layout->addWidget(buttons);
        dialog.setModal(true);
        QTimer::singleShot(0, &dialog, &QDialog::show);
        watch.target = &dialog;
    }
    app.installEventFilter(&watch);
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, [&](QWindow *focused) {
        if (watch.own.isEmpty() && focused && focused == watch.target->windowHandle()) {
            watch.own = watch.target->size();
            say("focused");
        }
    });

    const auto twoFrames = [&](std::function<void()> then) {
        watch.framesShown = std::move(then);
        watch.frames = 2;
        watch.target->update();
    };
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QTimer sizing;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[16] = {};
        if (::read(STDIN_FILENO, line, sizeof line - 1) <= 0 || line[0] == 'e')
            app.quit();
        else
            twoFrames([&] { sizing.start(20); });
    });
    QObject::connect(&sizing, &QTimer::timeout, [&] {
        if (!watch.sized())
            return;
        sizing.stop();
        twoFrames([] { say("settled"); });
    });
    return app.exec();
}
