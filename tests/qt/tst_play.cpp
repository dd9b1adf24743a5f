#include "nubotest.h"
#include "qt/labelcontrol.h"

#include <QApplication>
#include <QTest>

using namespace nubotest;

class PlayTest : public QObject {
    Q_OBJECT

private slots:
    void loadShowsAnEmptyBoardWithRedToMove();
    void firstClickDrawsTheSideInRed();
    void secondClickOnADrawnSideChangesNothing();
    void completingASquareFillsItAndKeepsTheTurn();
    void oneSideCompletingTwoSquaresScoresTwoAndOneMoreTurn();
    void lastMoveNamesTheWinner_data();
    void lastMoveNamesTheWinner();
    void randomGamesFollowTheModel_data();
    void randomGamesFollowTheModel();
};

void PlayTest::loadShowsAnEmptyBoardWithRedToMove()
{
    Form form;
    LoadedWindow &w = show(form);
    for (std::int16_t n = 1; n <= 60; ++n)
        QCOMPARE(w.side(n).backStyle(), toolkit::Transparent);
    for (std::int16_t n = 1; n <= 25; ++n)
        QCOMPARE(w.square(n).backStyle(), toolkit::Transparent);
    QCOMPARE(form.CurrentPlayer, "Red");
    QCOMPARE(form.SquaresFilled, 0);
    QCOMPARE(w.label("lblTurn").caption(), "RED");
    QCOMPARE(w.label("lblTurn").foreColor(), QColor(255, 0, 0));
    QCOMPARE(w.label("lblScoreRed").caption(), "0");
    QCOMPARE(w.label("lblScoreGreen").caption(), "0");
    QCOMPARE(w.label("lblWinner").caption(), "");
}

void PlayTest::firstClickDrawsTheSideInRed()
{
    Form form;
    LoadedWindow &w = show(form);
    clickSide(form, 33);
    QCOMPARE(w.side(33).backStyle(), toolkit::Opaque);
    QCOMPARE(w.side(33).backColor(), QColor(255, 0, 0));
    QCOMPARE(form.CurrentPlayer, "Green");
    QCOMPARE(form.SquareCompleted, false);
    QCOMPARE(w.label("lblTurn").caption(), "GREEN");
    QCOMPARE(w.label("lblTurn").foreColor(), QColor(0, 192, 0));
}

void PlayTest::secondClickOnADrawnSideChangesNothing()
{
    Form form;
    show(form);
    clickSide(form, 1);
    const Snapshot before = snapshot(form);
    clickSide(form, 1);
    QVERIFY(snapshot(form) == before);
    QCOMPARE(form.loaded().side(1).backColor(), QColor(255, 0, 0));
}

void PlayTest::completingASquareFillsItAndKeepsTheTurn()
{
    Form form;
    LoadedWindow &w = show(form);
    for (int side : {1, 6, 7}) // RED, GREEN, RED
        clickSide(form, side);
    clickSide(form, 12); // GREEN closes square 1
    QCOMPARE(w.square(1).backStyle(), toolkit::Opaque);
    QCOMPARE(w.square(1).backColor(), QColor(0, 192, 0));
    QCOMPARE(w.label("lblScoreGreen").caption(), "1");
    QCOMPARE(w.label("lblScoreRed").caption(), "0");
    QCOMPARE(form.SquaresFilled, 1);
    QVERIFY(form.SquareCompleted);
    QCOMPARE(form.CurrentPlayer, "Green");
    QCOMPARE(w.label("lblTurn").caption(), "GREEN");
    QCOMPARE(w.label("lblTurn").foreColor(), QColor(0, 192, 0));
}

void PlayTest::oneSideCompletingTwoSquaresScoresTwoAndOneMoreTurn()
{
    Form form;
    LoadedWindow &w = show(form);
    // Six sides without a square, then RED's side 7 closes squares 1 and 2.
    for (int side : {1, 6, 12, 2, 8, 13})
        clickSide(form, side);
    QCOMPARE(form.CurrentPlayer, "Red");
    clickSide(form, 7);
    QCOMPARE(w.square(1).backColor(), QColor(255, 0, 0));
    QCOMPARE(w.square(2).backColor(), QColor(255, 0, 0));
    QCOMPARE(w.square(2).backStyle(), toolkit::Opaque);
    QCOMPARE(w.label("lblScoreRed").caption(), "2");
    QCOMPARE(form.SquaresFilled, 2);
    QCOMPARE(form.CurrentPlayer, "Red");
    QCOMPARE(w.label("lblTurn").caption(), "RED");
}

void PlayTest::lastMoveNamesTheWinner_data()
{
    QTest::addColumn<std::vector<int>>("moves");
    QTest::addColumn<QString>("winner");
    QTest::addColumn<int>("red");
    QTest::newRow("RED by 13 to 12")
        << findGame([](const Model &m, int) { return m.redScore == 13; }) << "RED" << 13;
    QTest::newRow("GREEN by 13 to 12")
        << findGame([](const Model &m, int) { return m.greenScore == 13; }) << "GREEN" << 12;
    QTest::newRow("last side closes the last two squares")
        << findGame([](const Model &m, int last) { return last == 2 && m.redScore > m.greenScore; }) << "RED" << -1;
}

void PlayTest::lastMoveNamesTheWinner()
{
    QFETCH(std::vector<int>, moves);
    QFETCH(QString, winner);
    QFETCH(int, red);
    QCOMPARE(moves.size(), 60u); // a seed gave such a game
    Form form;
    LoadedWindow &w = show(form);
    for (std::size_t i = 0; i + 1 < moves.size(); ++i)
        clickSide(form, moves[i]);
    QVERIFY(w.label("lblTurn").isVisible());
    QVERIFY(w.label("lblPlayerTurn").isVisible());
    QCOMPARE(w.label("lblWinner").caption(), "");
    const int filledBefore = form.SquaresFilled;
    clickSide(form, moves.back());

    QCOMPARE(form.SquaresFilled, 25);
    if (red < 0)
        QCOMPARE(filledBefore, 23);
    else
        QCOMPARE(w.label("lblScoreRed").caption(), std::to_string(red));
    QVERIFY(!w.label("lblTurn").isVisible());
    QVERIFY(!w.label("lblPlayerTurn").isVisible());
    QVERIFY(w.label("lblWinner").isVisible());
    QCOMPARE(QString::fromStdString(w.label("lblWinner").caption()), QStringLiteral("Winner:\r\n") + winner);

    // The game is over: no click on any side changes anything.
    const Snapshot over = snapshot(form);
    for (int side = 1; side <= 60; ++side)
        clickSide(form, side);
    QVERIFY(snapshot(form) == over);
}

void PlayTest::randomGamesFollowTheModel_data()
{
    QTest::addColumn<std::uint32_t>("seed");
    for (std::uint32_t seed : {1u, 2u, 3u, 17u, 2024u, 65537u, 4000000007u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void PlayTest::randomGamesFollowTheModel()
{
    QFETCH(std::uint32_t, seed);
    Form form;
    show(form);
    Model model;
    std::mt19937 random(seed);
    // Mostly new sides, and now and then a side already drawn.
    int clicks = 0;
    while (!model.over()) {
        const int side = static_cast<int>(random() % 60) + 1;
        if (model.side[side] != Model::Nobody && random() % 4 != 0)
            continue;
        model.play(side);
        clickSide(form, side);
        ++clicks;
        const QString difference = differences(form, model);
        QVERIFY2(difference.isEmpty(),
                 qPrintable(QStringLiteral("seed %1, click %2 on side %3: %4").arg(seed).arg(clicks).arg(side).arg(difference)));
    }
    QCOMPARE(model.accepted, 60);
    QCOMPARE(form.SquaresFilled, 25);
}

NUBO_TEST_MAIN(PlayTest)
#include "tst_play.moc"
