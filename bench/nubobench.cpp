// Measures the game where a player feels it: start-up to the first painted
// frame (against a bare Qt main window with the same menu bar, built here),
// peak memory, New Game, and one move from the click to its repaint. Prints
// medians; it is not a test and asserts nothing.
//
//   nubo-bench [runs]

#include "form/design.h"
#include "form/frmnubo.h"
#include "qt/qtwindowsystem.h"
#include "qt/identity.h"
#include "qt/labelcontrol.h"
#include "qt/loadedwindow.h"
#include "qt/messagebox.h"
#include "qt/boardcontrol.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <map>
#include <random>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Resident memory now, from the kernel's count of pages.
long rssKiB()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Watches for paint events: which widgets were painted since the last reset.
class PaintWatch : public QObject {
public:
    std::set<QObject *> painted;
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted.insert(object);
        return false;
    }
};

// A child process: builds one kind of window, and once its first frame is
// painted prints its peak memory and ends.
int child(bool nubo)
{
    int argc = 1;
    char name[] = "nubo-bench";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    PaintWatch watch;
    app.installEventFilter(&watch);
    QtWindowSystem windowSystem;
    form::FrmNubo *form = nullptr;
    QMainWindow *bare = nullptr;
    if (nubo) {
        nubo::startUp(app);
        form = new form::FrmNubo(windowSystem);
        form->Show();
    } else {
        bare = new QMainWindow;
        // The design's menus, built the plainest way.
        for (const design::MenuDesign &menuDesign : design::Menus) {
            QMenu *menu = bare->menuBar()->addMenu(latin1(menuDesign.caption));
            for (const design::MenuItemDesign &item : menuDesign.items) {
                if (item.caption == "-") {
                    menu->addSeparator();
                    continue;
                }
                QAction *action = menu->addAction(latin1(item.caption));
                action->setShortcut(QKeySequence(latin1(item.shortcut)));
            }
        }
        auto *central = new QWidget;
        central->setFixedSize(418, 346);
        bare->setCentralWidget(central);
        bare->show();
    }
    QWidget *window = nubo ? static_cast<QWidget *>(&windowSystem.loaded()) : bare;
    // Done once the window's first frame has been painted and the event
    // that painted it has returned.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (watch.painted.count(window) || watch.painted.count(window->findChild<QWidget *>())) {
            std::printf("%ld\n", peakRssKiB());
            std::fflush(stdout);
            std::_Exit(0);
        }
    });
    poll.start(0);
    return app.exec();
}

struct StartUp {
    double milliseconds; // wall clock, spawn to report
    double cpuMilliseconds; // user and system time of the child
    long peakKiB;
};

// Runs this program as a child and times it from the spawn to its report.
StartUp spawnChild(const char *self, const char *mode)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    char *argv[] = {const_cast<char *>(self), const_cast<char *>(mode), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, self, &actions, nullptr, argv, environ) != 0)
        std::exit(1);
    close(pipeEnds[1]);
    std::string line;
    char c;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        line += c;
    const auto end = std::chrono::steady_clock::now();
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return {std::chrono::duration<double, std::milli>(end - start).count(), cpu, std::atol(line.c_str())};
}

void runUntilPainted(PaintWatch &watch, QWidget *widget)
{
    while (!watch.painted.count(widget))
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

int main(int argc, char *argv[])
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc > 1 && std::strcmp(argv[1], "--child-nubo") == 0)
        return child(true);
    if (argc > 1 && std::strcmp(argv[1], "--child-bare") == 0)
        return child(false);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;

    // Start-up, the two programs in turn and each first every other time, so
    // both see the same machine; one run of each first, to warm the caches.
    std::vector<double> nuboTimes, bareTimes, nuboCpu, bareCpu, nuboPeaks, barePeaks;
    spawnChild(argv[0], "--child-nubo");
    spawnChild(argv[0], "--child-bare");
    for (int run = 0; run < runs; ++run) {
        StartUp n, b;
        if (run % 2) {
            b = spawnChild(argv[0], "--child-bare");
            n = spawnChild(argv[0], "--child-nubo");
        } else {
            n = spawnChild(argv[0], "--child-nubo");
            b = spawnChild(argv[0], "--child-bare");
        }
        nuboTimes.push_back(n.milliseconds);
        bareTimes.push_back(b.milliseconds);
        nuboCpu.push_back(n.cpuMilliseconds);
        bareCpu.push_back(b.cpuMilliseconds);
        nuboPeaks.push_back(static_cast<double>(n.peakKiB));
        barePeaks.push_back(static_cast<double>(b.peakKiB));
    }
    const double nuboStart = median(nuboTimes), bareStart = median(bareTimes);
    std::printf("platform: %s, %d runs, medians\n", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "default", runs);
    std::printf("start-up to first frame: nubo %.1f ms, bare main window %.1f ms, ratio %.3f (goal 1.10 or less)\n",
                nuboStart, bareStart, nuboStart / bareStart);
    std::printf("  processor time to first frame: nubo %.1f ms, bare main window %.1f ms, ratio %.3f\n",
                median(nuboCpu), median(bareCpu), median(nuboCpu) / median(bareCpu));
    std::printf("peak RSS: nubo %.0f KiB, bare main window %.0f KiB, %+.0f KiB (goal +2048 KiB or less)\n",
                median(nuboPeaks), median(barePeaks), median(nuboPeaks) - median(barePeaks));

    QApplication app(argc, argv);
    nubo::startUp(app);
    PaintWatch watch;
    app.installEventFilter(&watch);
    QtWindowSystem windowSystem;
    form::FrmNubo form(windowSystem);
    form.Show();
    runUntilPainted(watch, windowSystem.loaded().clientArea());

    // New Game: unload, load, show, first paint, and the old window freed.
    std::vector<double> newGames;
    for (int i = 0; i < 50 * runs; ++i) {
        watch.painted.clear();
        QElapsedTimer timer;
        timer.start();
        form.cmdNewGame_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runUntilPainted(watch, windowSystem.loaded().clientArea());
        newGames.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("New Game to first paint: %.3f ms (goal 2 ms or less)\n", median(newGames));

    // One accepted move, from the click to the end of its repaint.
    std::vector<double> moves;
    std::map<std::string, int> repainted; // what a move repaints, by kind of move
    std::mt19937 random(1);
    for (int game = 0; game < 5 * runs; ++game) {
        form.cmdNewGame_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runUntilPainted(watch, windowSystem.loaded().clientArea());
        std::vector<int> order(60);
        for (int s = 0; s < 60; ++s)
            order[static_cast<std::size_t>(s)] = s + 1;
        std::shuffle(order.begin(), order.end(), random);
        for (int side : order) {
            LoadedWindow &w = windowSystem.loaded();
            LabelControl &label = w.side(static_cast<std::int16_t>(side));
            const int filled = form.SquaresFilled;
            QCoreApplication::processEvents();
            watch.painted.clear();
            QElapsedTimer timer;
            timer.start();
            QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, label.mapTo(&w, label.rect().center()));
            runUntilPainted(watch, w.boardControl);
            QCoreApplication::processEvents();
            moves.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            if (game == 0) {
                // By kind: the side, each square, and the named controls.
                QStringList names;
                int sides = 0, squares = 0;
                for (QObject *object : watch.painted) {
                    const QString name = object->objectName();
                    if (name.startsWith(QLatin1String("lblSide(")))
                        ++sides;
                    else if (name.startsWith(QLatin1String("lblSquare(")))
                        ++squares;
                    else
                        names << name;
                }
                names.sort();
                const int filledNow = form.SquaresFilled - filled;
                repainted[QStringLiteral("filling %1 square(s): %2 side, %3 square(s), %4")
                              .arg(filledNow)
                              .arg(sides)
                              .arg(squares)
                              .arg(names.join(QLatin1String(", ")))
                              .toStdString()] += 1;
            }
        }
    }
    std::printf("one move, click to repainted: %.3f ms\n", median(moves));

    // Boxes: Rules and About in turn, each closed with its OK button as soon
    // as it is up; resident memory and live widgets before and after.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QMessageBox *box = qtui::openBox(); box && !box->buttons().isEmpty())
            box->buttons().first()->click();
    });
    closer.start(0);
    const auto boxes = [&form](int count) {
        for (int i = 0; i < count; ++i)
            i % 2 ? form.mnuAbout_Click() : form.mnuRules_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    boxes(20); // caches filled by the first boxes
    const long rssBefore = rssKiB();
    const std::size_t heapBefore = mallinfo2().uordblks;
    const qsizetype widgetsBefore = QApplication::allWidgets().size();
    boxes(500);
    std::printf("500 boxes opened and closed: resident memory %+ld KiB, heap in use %+.1f KiB, live widgets %+lld\n",
                rssKiB() - rssBefore, (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapBefore)) / 1024,
                static_cast<long long>(QApplication::allWidgets().size() - widgetsBefore));
    closer.stop();
    std::printf("widgets repainted by the 60 moves of one game:\n");
    for (const auto &[what, count] : repainted)
        std::printf("  %2d moves %s\n", count, what.c_str());
    return 0;
}
