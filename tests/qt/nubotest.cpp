#include "nubotest.h"

#include "qt/labelcontrol.h"
#include "qt/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace nubotest {

LoadedWindow &show(Form &form)
{
    form.Show();
    LoadedWindow &window = form.loaded();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window was never exposed");
    return window;
}

bool activate(QWidget &window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

QString offItsPlace(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect available = window.screen()->availableGeometry();
    // Along each axis: centred where the frame fits, else from the near edge.
    auto off = [](int start, int length, int areaStart, int areaLength) {
        if (length > areaLength)
            return start - areaStart;
        return (2 * start + length) / 2 - (2 * areaStart + areaLength) / 2;
    };
    const int x = off(frame.x(), frame.width(), available.x(), available.width());
    const int y = off(frame.y(), frame.height(), available.y(), available.height());
    if (qAbs(x) <= 1 && qAbs(y) <= 1)
        return {};
    return QStringLiteral("frame %1,%2 %3x%4 is %5,%6 off its place on %7,%8 %9x%10")
        .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()).arg(x).arg(y)
        .arg(available.x()).arg(available.y()).arg(available.width()).arg(available.height());
}

void click(QWidget *widget, QPoint at)
{
    QWidget *top = widget->window();
    const QPoint local = at == QPoint(-1, -1) ? widget->rect().center() : at;
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, local));
}

void clickSide(Form &form, int side)
{
    click(&form.loaded().side(static_cast<std::int16_t>(side)));
}

void key(Form &form, int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(form.loaded().windowHandle(), static_cast<Qt::Key>(key), modifiers);
}

namespace {
std::string colorName(const QColor &color)
{
    return color.name().toStdString();
}
} // namespace

Snapshot snapshot(const Form &form)
{
    const LoadedWindow &w = form.loaded();
    Snapshot s;
    for (std::int16_t n = 1; n <= 60; ++n)
        s.sides[n] = {w.side(n).backStyle(), w.side(n).backColor().name()};
    for (std::int16_t n = 1; n <= 25; ++n)
        s.squares[n] = {w.square(n).backStyle(), w.square(n).backColor().name()};
    s.turn = w.label("lblTurn").caption();
    s.turnColor = colorName(w.label("lblTurn").foreColor());
    s.scoreRed = w.label("lblScoreRed").caption();
    s.scoreGreen = w.label("lblScoreGreen").caption();
    s.winner = w.label("lblWinner").caption();
    s.turnVisible = w.label("lblTurn").isVisible();
    s.playerTurnVisible = w.label("lblPlayerTurn").isVisible();
    s.winnerVisible = w.label("lblWinner").isVisible();
    s.currentPlayer = form.CurrentPlayer;
    s.squaresFilled = form.SquaresFilled;
    return s;
}

QString differences(const Form &form, const Model &model)
{
    const LoadedWindow &w = form.loaded();
    auto colorOf = [](Model::Owner owner) { return owner == Model::Red ? QColor(255, 0, 0) : QColor(0, 192, 0); };
    for (std::int16_t n = 1; n <= 60; ++n) {
        const LabelControl &side = w.side(n);
        const bool drawn = model.side[n] != Model::Nobody;
        if ((side.backStyle() == toolkit::Opaque) != drawn)
            return QStringLiteral("side %1 drawn: %2, model: %3").arg(n).arg(side.backStyle()).arg(drawn);
        if (drawn && side.backColor() != colorOf(model.side[n]))
            return QStringLiteral("side %1 colour %2").arg(n).arg(side.backColor().name());
    }
    int filled = 0;
    for (std::int16_t n = 1; n <= 25; ++n) {
        const LabelControl &square = w.square(n);
        const bool full = model.square[n] != Model::Nobody;
        filled += square.backStyle() == toolkit::Opaque;
        if ((square.backStyle() == toolkit::Opaque) != full)
            return QStringLiteral("square %1 filled: %2, model: %3").arg(n).arg(square.backStyle()).arg(full);
        if (full && square.backColor() != colorOf(model.square[n]))
            return QStringLiteral("square %1 colour %2").arg(n).arg(square.backColor().name());
    }
    const std::string red = std::to_string(model.redScore), green = std::to_string(model.greenScore);
    if (w.label("lblScoreRed").caption() != red || w.label("lblScoreGreen").caption() != green)
        return QStringLiteral("scores %1-%2, model %3-%4")
            .arg(QString::fromStdString(w.label("lblScoreRed").caption()), QString::fromStdString(w.label("lblScoreGreen").caption()))
            .arg(model.redScore)
            .arg(model.greenScore);
    const Game &game = form;
    if (game.SquaresFilled != filled || filled != model.redScore + model.greenScore)
        return QStringLiteral("SquaresFilled %1, filled squares %2").arg(game.SquaresFilled).arg(filled);
    if (game.CurrentPlayer != (model.redToMove ? "Red" : "Green"))
        return QStringLiteral("CurrentPlayer %1").arg(QString::fromStdString(game.CurrentPlayer));
    const std::string shown = model.redToMove ? "RED" : "GREEN";
    if (w.label("lblTurn").caption() != shown || w.label("lblTurn").foreColor() != colorOf(model.mover()))
        return QStringLiteral("lblTurn %1").arg(QString::fromStdString(w.label("lblTurn").caption()));
    if (model.over()) {
        const std::string winner = model.redScore > model.greenScore ? "Winner:\r\nRED" : "Winner:\r\nGREEN";
        if (w.label("lblTurn").isVisible() || w.label("lblPlayerTurn").isVisible() || !w.label("lblWinner").isVisible()
            || w.label("lblWinner").caption() != winner)
            return QStringLiteral("end of game shown wrongly: '%1'").arg(QString::fromStdString(w.label("lblWinner").caption()));
    } else if (!w.label("lblTurn").isVisible() || !w.label("lblPlayerTurn").isVisible() || !w.label("lblWinner").caption().empty()) {
        return QStringLiteral("game shown as over before its end");
    }
    return {};
}

BoxSeen closeBoxOpenedBy(const std::function<void()> &action, const std::function<void()> &whileOpen)
{
    BoxSeen seen;
    bool found = false;
    // Poll until the box is up: a single timer shot could fire before it opens.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMessageBox *box = qtui::openBox();
        if (!box || found)
            return;
        found = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.buttons = static_cast<int>(box->buttons().size());
        seen.icon = box->icon() != QMessageBox::NoIcon || !box->iconPixmap().isNull();
        seen.modal = box->window()->isModal();
        if (whileOpen)
            whileOpen();
        if (!box->buttons().isEmpty())
            QTest::mouseClick(box->buttons().first(), Qt::LeftButton);
    });
    poll.start();
    action();
    poll.stop();
    if (!found)
        qWarning("no message box opened");
    return seen;
}

} // namespace nubotest
