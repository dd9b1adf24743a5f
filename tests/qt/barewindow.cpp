// A stock Qt main window with a File and a Help menu, and none of the game's
// code: what the compositor does to any Qt program, to hold the game's
// window against. With a title as its argument it also opens a stock modal
// dialog of that title over the window, as the game's boxes open.
//
// On standard output it says "focused" once the window the keys are meant
// for has the keyboard focus, "released" at each release of M or F, and
// "sized" whenever that window has the size its state gives it; a line on
// standard input ends it, with "alive" once it has stood a second more.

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
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent *>(event)->isAutoRepeat()) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_M || key == Qt::Key_F)
                say("released");
        }
        if (object == target && (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange))
            QTimer::singleShot(0, this, &Watch::report);
        return false;
    }
    void report()
    {
        const bool whole = target->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
        if (whole ? target->frameGeometry().size() == target->screen()->geometry().size() : target->size() == own)
            say("sized");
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

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        input.setEnabled(false);
        QTimer::singleShot(1000, [&] {
            say("alive");
            app.quit();
        });
    });
    return app.exec();
}
