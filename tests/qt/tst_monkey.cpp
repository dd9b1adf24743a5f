// Random real input, the way a restless player (or a cat) would give it,
// checked after every event against the test's own model of the game.

#include "nubotest.h"
#include "tests/pixels.h"
#include "qt/labelcontrol.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Under AddressSanitizer the heap is its own, and leaks are its to find.
#if defined(__SANITIZE_ADDRESS__)
#define NUBO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NUBO_ADDRESS_SANITIZER 1
#endif
#endif

using namespace nubotest;

namespace {

// What a click at a pixel of the client area reaches, from the design's own
// figures: the sides lie in front of everything they overlap.
struct Target {
    enum Kind { Nothing, Side, NewGame, Exit } kind = Nothing;
    int side = 0;
};

QRect toQRect(const pixels::Rect &r)
{
    return QRect(r.x, r.y, r.width, r.height);
}

QRect sideRect(int side)
{
    return toQRect(pixels::side(side));
}

const QRect NewGameButton = toQRect(pixels::NewGameButton);
const QRect ExitButton = toQRect(pixels::ExitButton);
const QRect ClientArea = toQRect(pixels::ClientArea);

Target targetAt(QPoint p)
{
    for (int side = 1; side <= 60; ++side)
        if (sideRect(side).contains(p))
            return {Target::Side, side};
    if (NewGameButton.contains(p))
        return {Target::NewGame, 0};
    if (ExitButton.contains(p))
        return {Target::Exit, 0};
    return {};
}

// The bytes the C library has handed out, where it says.
std::optional<long long> heapInUse()
{
#if defined(__GLIBC__)
    return static_cast<long long>(mallinfo2().uordblks);
#else
    return std::nullopt;
#endif
}

int inRange(std::mt19937 &random, int low, int high) // both included
{
    return low + static_cast<int>(random() % static_cast<std::uint32_t>(high - low + 1));
}

QPoint pointIn(std::mt19937 &random, const QRect &r)
{
    return QPoint(inRange(random, r.left(), r.right()), inRange(random, r.top(), r.bottom()));
}

// Keys that the window does nothing with. Space, Return and Tab are left out:
// they would press or move to a focused button, Exit among them.
const Qt::Key IgnoredKeys[] = {Qt::Key_A,    Qt::Key_N,    Qt::Key_X,      Qt::Key_Z,   Qt::Key_1,
                               Qt::Key_Left, Qt::Key_Down, Qt::Key_Escape, Qt::Key_F5, Qt::Key_Delete,
                               Qt::Key_Home, Qt::Key_End,  Qt::Key_PageUp, Qt::Key_Backspace};

std::uint32_t seedFromEnvironment()
{
    bool ok = false;
    const std::uint32_t seed = qEnvironmentVariable("NUBO_MONKEY_SEED").toUInt(&ok);
    return ok ? seed : 20031001u;
}

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    void twentyThousandRandomEventsKeepTheWindowTrue();
    void aThousandNewGamesLeaveNothingBehind();
};

void MonkeyTest::twentyThousandRandomEventsKeepTheWindowTrue()
{
    const std::uint32_t seed = seedFromEnvironment();
    std::mt19937 random(seed);
    Form form;
    show(form);
    QVERIFY(activate(form.loaded()));
    Model model;
    int newGames = 0, boxes = 0, moves = 0;

    for (int event = 1; event <= 20000; ++event) {
        const int roll = inRange(random, 0, 999);
        QString what;
        if (roll < 8) {
            what = QStringLiteral("Ctrl+N");
            key(form, Qt::Key_N, Qt::ControlModifier);
            model = Model();
            ++newGames;
        } else if (roll < 14) {
            const bool rules = roll < 11;
            what = rules ? QStringLiteral("Ctrl+R") : QStringLiteral("Ctrl+A");
            const BoxSeen box = closeBoxOpenedBy([&] { key(form, rules ? Qt::Key_R : Qt::Key_A, Qt::ControlModifier); });
            QVERIFY2(box.buttons == 1, qPrintable(QStringLiteral("seed %1, event %2: no box").arg(seed).arg(event)));
            ++boxes;
        } else if (roll < 100) {
            const Qt::Key k = IgnoredKeys[random() % std::size(IgnoredKeys)];
            what = QStringLiteral("key %1").arg(k);
            key(form, k);
        } else {
            // Half the clicks aim at a side, the rest fall anywhere but Exit.
            QPoint at;
            do
                at = roll < 550 ? pointIn(random, sideRect(inRange(random, 1, 60))) : pointIn(random, ClientArea);
            while (ExitButton.contains(at));
            what = QStringLiteral("click at %1, %2").arg(at.x()).arg(at.y());
            const Target target = targetAt(at);
            click(form.loaded().clientArea(), at);
            if (target.kind == Target::Side) {
                moves += model.play(target.side);
            } else if (target.kind == Target::NewGame) {
                model = Model();
                ++newGames;
            }
        }
        // The event loop runs between a player's inputs, and the window
        // manager makes a new window the active one.
        settle();
        if (QApplication::activeWindow() != &form.loaded()) {
            QVERIFY(activate(form.loaded()));
        }
        const QString difference = differences(form, model);
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("seed %1, event %2 (%3): %4").arg(seed).arg(event).arg(what, difference)));
    }
    qInfo("seed %u: %d accepted moves, %d new games, %d boxes", seed, moves, newGames, boxes);
    QVERIFY(moves > 1000 && newGames > 50 && boxes > 50);
}

void MonkeyTest::aThousandNewGamesLeaveNothingBehind()
{
    Form form;
    show(form);
    std::mt19937 random(7);
    auto playSome = [&] {
        for (int i = 0; i < 10; ++i)
            clickSide(form, inRange(random, 1, 60));
    };
    auto newGame = [&] {
        click(&form.loaded().button("cmdNewGame"));
        settle();
    };
    // The first games fill Qt's caches (fonts, styles, accessibility).
    for (int game = 0; game < 50; ++game) {
        playSome();
        newGame();
    }
    const qsizetype widgets = QApplication::allWidgets().size();
    const std::optional<long long> heap = heapInUse();
    for (int game = 0; game < 1000; ++game) {
        playSome();
        newGame();
    }
    QCOMPARE(QApplication::allWidgets().size(), widgets);
    const std::optional<long long> after = heapInUse();
    if (!heap || !after)
        return; // no figure from this C library
    const long long growth = *after - *heap;
    qInfo("heap in use: %lld bytes after 50 new games, %lld after 1050 (%+lld)", *heap, *after, growth);
#if !defined(NUBO_ADDRESS_SANITIZER)
    // Qt's accessibility cache keeps a few bytes for each window it has seen
    // (some 70 kB over these games); one leaked window a game, with its 135
    // controls, would be a hundred times more. Unreachable leaks of any size
    // are LeakSanitizer's to find.
    QVERIFY2(growth < 128LL * 1024, qPrintable(QStringLiteral("heap grew by %1 bytes").arg(growth)));
#endif
}

NUBO_TEST_MAIN(MonkeyTest)
#include "tst_monkey.moc"
