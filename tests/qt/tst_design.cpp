/*
 * Checks the window against its design: where controls stand, their captions, colours and fonts,
 * what gets painted, which clicks count as moves, the menus, the keyboard focus and the icon.
 * Tests of structure alone build a bare LoadedWindow, while those of painting and play show a Form
 * and click on it. Expected places are mostly written in twips and turned into pixels at 15 to
 * one, and painted colours are read from a grabbed image after scaling by its device pixel ratio.
 * An image is a copy of one moment, so it has to be grabbed again after a move.
 */
#include "nubotest.h"
#include "tests/pixels.h"
#include "rules/board.h"
#include "form/design.h"
#include "qt/labelcontrol.h"
#include "qt/shapecontrol.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>

using namespace nubotest;

namespace {

// A rectangle in twips, as the design gives it, in Qt's pixels.
QRect twips(int left, int top, int width, int height)
{
    // Integer division drops any remainder. Side 1, given as 2925, 975, 435, 135, becomes 195, 65,
    // 29, 9 in pixels.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

QPoint twipPoint(int x, int y)
{
    // Rounds down for positive values as well: x 3740 becomes pixel 249.
    return QPoint(x / 15, y / 15);
}

// The client area as painted, in device pixels.
QImage grabClientArea(const LoadedWindow &w)
{
    // The image keeps the device pixel ratio of the grab, and the helpers below rely on it to find
    // their pixels.
    return w.clientArea()->grab().toImage();
}

// The colour at a point given in twips, whatever the device pixel ratio.
QColor colorAt(const QImage &image, int x, int y)
{
    // The fraction is kept until after scaling. A y of 1855 twips is 123.67 pixels, which gives
    // device row 247 at ratio 2, where rounding first would give 246.
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(x / 15.0 * ratio), static_cast<int>(y / 15.0 * ratio));
}

// Counts exact matches only. The blended pixels at the edges of smoothed letters are left out, so
// callers ask for a minimum count and not for an exact one.
int pixelsOf(const QImage &image, const QRect &logical, QColor color)
{
    const qreal ratio = image.devicePixelRatio();
    const QRect area(static_cast<int>(logical.left() * ratio), static_cast<int>(logical.top() * ratio),
                     static_cast<int>(logical.width() * ratio), static_cast<int>(logical.height() * ratio));
    // bottom() and right() of a QRect are the last row and column inside it, hence the <= in both
    // loops.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == color;
    return count;
}

// The game's green has a green part of 192, so it is not equal to Qt::green, which has 255.
const QColor White(255, 255, 255), Black(0, 0, 0), Red(255, 0, 0), Green(0, 192, 0), Blue(0, 0, 255);

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data fills
// the table for the slot of the same name without that ending, which then runs once per row.
class DesignTest : public QObject {
    Q_OBJECT

private slots:
    void controlsStandWhereTheDesignPutsThem_data();
    void controlsStandWhereTheDesignPutsThem();
    void squaresSitSixtyTwipsInsideTheirSides();
    void windowHasOneSizeATitleAndItsPlace();
    void labelsHaveTheirCaptionsColorsAndFonts_data();
    void labelsHaveTheirCaptionsColorsAndFonts();
    void paintedWindowShowsDotsAloneThenMoves();
    void captionsReadLeftToRightWhateverTheLayoutDirection();
    void clicksOutsideTheSidesMakeNoMove_data();
    void clicksOutsideTheSidesMakeNoMove();
    void sidesLieInFrontOfTheirDots();
    void aClickIsAPressAndAReleaseOfTheLeftButtonOnTheSide_data();
    void aClickIsAPressAndAReleaseOfTheLeftButtonOnTheSide();
    void menusHoldTheirItemsAndShortcutsReachThem();
    void onlyTheTwoButtonsTakeTheFocus();
    void iconIsABlueDiscWithAWhitePlus_data();
    void iconIsABlueDiscWithAWhitePlus();
};

// The names are object names, with the index in brackets for a member of a control array. The
// rectangles are relative to the client area.
void DesignTest::controlsStandWhereTheDesignPutsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("lblTitle") << "lblTitle" << twips(75, 120, 6135, 735);
    QTest::newRow("lblPlayerTurn") << "lblPlayerTurn" << twips(285, 855, 1935, 495);
    QTest::newRow("lblTurn") << "lblTurn" << twips(780, 1455, 1215, 495);
    QTest::newRow("lblWinner") << "lblWinner" << twips(330, 960, 2100, 1200);
    QTest::newRow("lblRedScoreTitle") << "lblRedScoreTitle" << twips(285, 2355, 1695, 495);
    QTest::newRow("lblScoreRed") << "lblScoreRed" << twips(780, 2955, 1215, 495);
    QTest::newRow("lblGreenScoreTitle") << "lblGreenScoreTitle" << twips(285, 3855, 2055, 495);
    QTest::newRow("lblScoreGreen") << "lblScoreGreen" << twips(780, 4455, 1215, 495);
    QTest::newRow("cmdNewGame") << "cmdNewGame" << twips(2760, 4440, 1575, 495);
    QTest::newRow("cmdExit") << "cmdExit" << twips(4680, 4440, 1215, 495);
    // Three pixels thick, centred on the line's y.
    QTest::newRow("linTitle") << "linTitle" << QRect(40, 42, 338, 3);
    // Sides are numbered in runs of eleven, five horizontal ones and then six upright ones. So 1
    // is the first horizontal side, 6 and 11 are the outer upright ones of the top row, 55 is the
    // last upright side, and 56 to 60 form the bottom edge.
    QTest::newRow("side 1") << "lblSide(1)" << twips(2925, 975, 435, 135);
    QTest::newRow("side 6") << "lblSide(6)" << twips(2775, 1125, 135, 435);
    QTest::newRow("side 11") << "lblSide(11)" << twips(5775, 1125, 135, 435);
    QTest::newRow("side 55") << "lblSide(55)" << twips(5775, 3525, 135, 435);
    QTest::newRow("side 56") << "lblSide(56)" << twips(2925, 3975, 435, 135);
    QTest::newRow("side 60") << "lblSide(60)" << twips(5325, 3975, 435, 135);
    QTest::newRow("square 1") << "lblSquare(1)" << twips(2970, 1170, 345, 345);
    QTest::newRow("square 25") << "lblSquare(25)" << twips(5370, 3570, 345, 345);
    QTest::newRow("dot 1") << "shpDot(1)" << twips(2760, 960, 180, 180);
    QTest::newRow("dot 6") << "shpDot(6)" << twips(5760, 960, 180, 180);
    QTest::newRow("dot 31") << "shpDot(31)" << twips(2760, 3960, 180, 180);
    QTest::newRow("dot 36") << "shpDot(36)" << twips(5760, 3960, 180, 180);
}

void DesignTest::controlsStandWhereTheDesignPutsThem()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    LoadedWindow w;
    auto *control = w.findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name));
    // The geometry is relative to the parent, so the numbers mean something only once the parent
    // is known to be the client area.
    QCOMPARE(control->parentWidget(), w.clientArea());
    QCOMPARE(control->geometry(), rect);
}

void DesignTest::squaresSitSixtyTwipsInsideTheirSides()
{
    LoadedWindow w;
    // Square 7 and its four sides are checked against fixed numbers first, so the loop below does
    // not rest on the window and the board rules merely agreeing with each other.
    QCOMPARE(w.square(7).geometry(), twips(3570, 1770, 345, 345));
    QCOMPARE(w.side(13).geometry(), twips(3525, 1575, 435, 135));
    QCOMPARE(w.side(18).geometry(), twips(3375, 1725, 135, 435));
    QCOMPARE(w.side(19).geometry(), twips(3975, 1725, 135, 435));
    QCOMPARE(w.side(24).geometry(), twips(3525, 2175, 435, 135));
    // Every square keeps 4 pixels (60 twips) from each of its sides and
    // overlaps no side and no dot.
    for (std::int16_t n = 1; n <= 25; ++n) {
        // A QRect's bottom() and right() lie inside it, so 1 is added to reach the first free
        // pixel. Side 13 covers rows 105 to 113 and square 7 starts at row 118, which leaves 118 -
        // 114 = 4.
        const QRect square = w.square(n).geometry();
        const board::SquareSides s = board::sidesOfSquare(n);
        QCOMPARE(square.top() - (w.side(s.top).geometry().bottom() + 1), 4);
        QCOMPARE(square.left() - (w.side(s.left).geometry().right() + 1), 4);
        QCOMPARE(w.side(s.right).geometry().left() - (square.right() + 1), 4);
        QCOMPARE(w.side(s.bottom).geometry().top() - (square.bottom() + 1), 4);
        for (std::int16_t side = 1; side <= 60; ++side)
            QVERIFY(!square.intersects(w.side(side).geometry()));
        for (std::int16_t dot = 1; dot <= 36; ++dot)
            QVERIFY(!square.intersects(w.shpDot(dot).geometry()));
    }
}

void DesignTest::windowHasOneSizeATitleAndItsPlace()
{
    Form form;
    LoadedWindow &w = show(form);
    QCOMPARE(w.windowTitle(), QStringLiteral(" Quarro's Nubo"));
    QCOMPARE(w.clientArea()->size(), QSize(418, 346));
    // Right under the menu bar, the window's full width.
    QCOMPARE(w.clientArea()->mapTo(&w, QPoint(0, 0)), QPoint(0, w.menuBar()->geometry().bottom() + 1));
    QCOMPARE(w.size().width(), 418);
    // Equal minimum and maximum sizes are what keep the player from resizing the window.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(w.size(), w.minimumSize());
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
    // Centred on the screen, frame and all.
    QVERIFY2(offItsPlace(w).isEmpty(), qPrintable(offItsPlace(w)));
    QCOMPARE(w.windowIcon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
}

// Each row gives what a control shows before the first move. The pixels column is the height of
// the font, not of the control.
void DesignTest::labelsHaveTheirCaptionsColorsAndFonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("fore");
    QTest::addColumn<QColor>("back"); // invalid: transparent
    QTest::addColumn<bool>("border");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("handwriting");
    // A default QColor is invalid, and the test reads an invalid background as transparent.
    const QColor none;
    QTest::newRow("lblTitle") << "lblTitle" << "Quarro's Awesome Nubo Game" << Blue << none << false << 24 << false;
    QTest::newRow("lblPlayerTurn") << "lblPlayerTurn" << "Player Turn:" << Black << none << false << 20 << true;
    QTest::newRow("lblTurn") << "lblTurn" << "RED" << Red << Black << true << 20 << false;
    QTest::newRow("lblWinner") << "lblWinner" << "" << Black << none << false << 24 << false;
    QTest::newRow("lblRedScoreTitle") << "lblRedScoreTitle" << "RED Score:" << Red << none << false << 19 << true;
    QTest::newRow("lblScoreRed") << "lblScoreRed" << "0" << Black << White << true << 20 << false;
    QTest::newRow("lblGreenScoreTitle") << "lblGreenScoreTitle" << "GREEN Score:" << Green << none << false << 19 << true;
    QTest::newRow("lblScoreGreen") << "lblScoreGreen" << "0" << Black << White << true << 20 << false;
    // The button rows carry no colour, because the test looks only at the caption and font of a
    // button.
    QTest::newRow("cmdNewGame") << "cmdNewGame" << "New Game" << QColor() << none << false << 16 << false;
    QTest::newRow("cmdExit") << "cmdExit" << "Exit" << QColor() << none << false << 20 << false;
}

void DesignTest::labelsHaveTheirCaptionsColorsAndFonts()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QColor, fore);
    QFETCH(QColor, back);
    QFETCH(bool, border);
    QFETCH(int, pixels);
    QFETCH(bool, handwriting);
    LoadedWindow w;
    auto *control = w.findChild<QWidget *>(name);
    QVERIFY(control);
    if (auto *label = qobject_cast<LabelControl *>(control)) {
        QCOMPARE(QString::fromStdString(label->caption()), caption);
        QCOMPARE(label->foreColor(), fore);
        QCOMPARE(label->backStyle(), back.isValid() ? toolkit::Opaque : toolkit::Transparent);
        if (back.isValid())
            QCOMPARE(label->backColor(), back);
        QCOMPARE(label->hasBorder(), border);
    } else {
        // Only the two button rows get here. Their colour and border columns are not looked at.
        QCOMPARE(qobject_cast<QPushButton *>(control)->text(), caption);
    }
    const QFont font = control->font();
    // The size is set in pixels, so it does not vary with the screen's dots per inch, and the
    // captions keep fitting their fixed rectangles.
    QCOMPARE(font.pixelSize(), pixels);
    QCOMPARE(font.weight(), QFont::Bold);
    QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
    // The face found on this machine: Comic Neue stands in for the
    // handwriting face, a plain sans-serif for the other.
    const QString family = QFontInfo(font).family();
    if (handwriting && QFontDatabase::families().filter(QLatin1String("Comic"), Qt::CaseInsensitive).isEmpty())
        QSKIP("no handwriting face installed: install Comic Neue (Debian package fonts-comic-neue)");
    // The comparison works both ways: a handwriting row needs a Comic face, and any other row
    // fails if it gets one.
    QVERIFY2(family.contains(QLatin1String("Comic")) == handwriting, qPrintable(family));
    QVERIFY2(QFontInfo(font).bold(), qPrintable(family));
}

// Looks at the painted image twice, first on an empty board and then after three moves. Reading
// pixels catches what the properties of the controls cannot show, such as one control covering
// another.
void DesignTest::paintedWindowShowsDotsAloneThenMoves()
{
    Form form;
    LoadedWindow &w = show(form);
    QImage image = grabClientArea(w);
    QCOMPARE(image.devicePixelRatio(), w.devicePixelRatioF());
    // With a scale set in the environment, the image has to have just that ratio. Without one,
    // only its agreement with the window is checked.
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR");
    if (!scale.isEmpty())
        QCOMPARE(image.devicePixelRatio(), scale.toDouble());
    QCOMPARE(image.size(), QSize(418, 346) * w.devicePixelRatioF());

    // A dot is 180 twips across, so 90 from its corner is the middle.
    for (std::int16_t dot = 1; dot <= 36; ++dot) {
        const design::Rect r = design::dotRect(dot);
        QCOMPARE(colorAt(image, r.left + 90, r.top + 90), Blue);
    }
    for (std::int16_t side = 1; side <= 60; ++side) {
        // The middle of an undrawn side shows the white behind it.
        const design::Rect r = design::sideRect(side);
        QCOMPARE(colorAt(image, r.left + r.width / 2, r.top + r.height / 2), White);
    }
    for (std::int16_t square = 1; square <= 25; ++square) {
        const design::Rect r = design::squareRect(square);
        // Half of a square's 345 twips, rounded down, is 172.
        QCOMPARE(colorAt(image, r.left + 172, r.top + 172), White);
    }
    // lblTurn: black inside its border, the caption in red; the title in blue.
    QCOMPARE(colorAt(image, 780 + 60, 1455 + 400), Black);
    // The limits are low on purpose for any face: they tell a painted caption from a missing one
    // and leave room for letters of different shapes.
    QVERIFY(pixelsOf(image, twips(780, 1455, 1215, 495), Red) > 30);
    QVERIFY(pixelsOf(image, twips(75, 120, 6135, 735), Blue) > 200);
    QCOMPARE(colorAt(image, 3000, 645), Black); // the line under the title

    // A drawn side fills its whole rectangle, and only it, in the mover's
    // colour: exactly, at any scale.
    for (int side : {1, 6, 11}) // RED, GREEN, RED: GREEN to move
        clickSide(form, side);
    // The earlier image still shows the empty board.
    image = grabClientArea(w);
    const qreal ratio = image.devicePixelRatio();
    const pixels::Rect drawn = pixels::side(1);
    // Position and size are both scaled to device pixels, so at ratio 2 a side of 29 by 9 pixels
    // is looked for as 58 by 18.
    const QRect side1(QPoint(drawn.x, drawn.y) * ratio, QSize(drawn.width, drawn.height) * ratio);
    QCOMPARE(image.pixelColor(side1.topLeft() + QPoint(1, 0)), Red);
    QCOMPARE(image.pixelColor(side1.bottomRight()), Red);
    // The rows just above and just below the side have to stay white, so a line painted one device
    // pixel too thick fails.
    QCOMPARE(image.pixelColor(side1.center().x(), side1.top() - 1), White);
    QCOMPARE(image.pixelColor(side1.center().x(), side1.bottom() + 1), White);
    // The middle of side 6, half of 135 and half of 435 twips from its corner.
    QCOMPARE(colorAt(image, 2775 + 67, 1125 + 217), Green);
    QCOMPARE(colorAt(image, 780 + 60, 1455 + 400), Black);
    // The fourth move is GREEN's, so the caption of lblTurn is now green on the same black ground.
    QVERIFY(pixelsOf(image, twips(780, 1455, 1215, 495), Green) > 30);
}

void DesignTest::captionsReadLeftToRightWhateverTheLayoutDirection()
{
    // As -reverse lays out the program: the client area, captions and all,
    // is painted as it is left to right ("Player Turn:", not ":Player Turn").
    Form form;
    // Taken before the direction changes, as the picture to compare with.
    const QImage leftToRight = grabClientArea(show(form));
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    // A failed check returns from the test at once. The guard sets the direction back in that case
    // too, since otherwise the tests that follow would run reversed.
    auto restore = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
    form.cmdNewGame_Click(); // a window built in the reversed program
    LoadedWindow &w = form.loaded();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.layoutDirection(), Qt::RightToLeft);
    // The window itself follows the program's direction, but these labels have to keep their own,
    // or the colon would move to the front of the caption.
    for (const char *name : {"lblPlayerTurn", "lblRedScoreTitle", "lblGreenScoreTitle"})
        QCOMPARE(w.label(name).layoutDirection(), Qt::LeftToRight);
    const QImage reversed = grabClientArea(w);
    // Grows into the smallest rectangle holding every pixel that differs. It stays empty when the
    // two images agree, and otherwise tells the reader of the failure where to look.
    QRect differs;
    for (int y = 0; y < reversed.height(); ++y)
        for (int x = 0; x < reversed.width(); ++x)
            if (reversed.pixel(x, y) != leftToRight.pixel(x, y))
                differs |= QRect(x, y, 1, 1);
    QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("painted otherwise at %1,%2 %3x%4")
                                               .arg(differs.x()).arg(differs.y()).arg(differs.width()).arg(differs.height())));
}

void DesignTest::clicksOutsideTheSidesMakeNoMove_data()
{
    QTest::addColumn<QPoint>("at"); // twips in the client area
    // Side 18 ends at pixel column 233 and square 7 begins at 238. The point falls on column 236,
    // in the gap of four between them.
    QTest::newRow("gap between side 18 and square 7") << twipPoint(3540, 1950);
    // This is the gap above the square: side 13 ends at row 113, the square starts at row 118, and
    // the point is on row 116.
    QTest::newRow("gap between side 13 and square 7") << twipPoint(3740, 1740);
    QTest::newRow("centre of dot 1") << twipPoint(2850, 1050);
    QTest::newRow("centre of dot 36") << twipPoint(5850, 4050);
    QTest::newRow("square 13") << twipPoint(4170, 2970);
    QTest::newRow("lblTitle") << twipPoint(3000, 300);
    // lblWinner lies in front of lblTurn at this point, as sidesLieInFrontOfTheirDots() checks, so
    // this row tries the place where the two overlap.
    QTest::newRow("lblTurn") << twipPoint(1380, 1700);
    QTest::newRow("lblPlayerTurn") << twipPoint(700, 900);
    QTest::newRow("lblScoreRed") << twipPoint(1380, 3200);
    QTest::newRow("lblGreenScoreTitle") << twipPoint(700, 4000);
    QTest::newRow("bare window") << twipPoint(6100, 2000);
}

// Tries each point on a fresh board and again after side 30 is drawn. The second snapshot is taken
// after that move, so it can differ only through the click under test.
void DesignTest::clicksOutsideTheSidesMakeNoMove()
{
    QFETCH(QPoint, at);
    Form form;
    LoadedWindow &w = show(form);
    const Snapshot before = snapshot(form);
    click(w.clientArea(), at);
    QVERIFY(snapshot(form) == before);
    // The same point still makes no move once the game is under way.
    clickSide(form, 30);
    const Snapshot later = snapshot(form);
    click(w.clientArea(), at);
    QVERIFY(snapshot(form) == later);
}

void DesignTest::sidesLieInFrontOfTheirDots()
{
    Form form;
    LoadedWindow &w = show(form);
    // Side 1 overlaps dot 1 by one pixel at its left end, side 6 dot 1 at
    // its top; the sides lie in front, for the mouse and on the screen.
    const QPoint side1End(pixels::side(1).x, pixels::side(1).centreY());
    // Dot 1 covers columns 184 to 195 and rows 64 to 75. Side 1 begins at column 195 and side 6 at
    // row 75, so each end point lies on the dot as well.
    const QPoint side6End(pixels::side(6).centreX(), pixels::side(6).y);
    const QPoint dot1(pixels::dot(1).centreX(), pixels::dot(1).centreY());
    click(w.clientArea(), side1End);
    QCOMPARE(w.side(1).backStyle(), toolkit::Opaque);
    click(w.clientArea(), side6End);
    QCOMPARE(w.side(6).backStyle(), toolkit::Opaque);
    // Grabbed after both clicks: RED drew side 1 and GREEN side 6, so the shared pixels show the
    // two colours.
    const QImage image = grabClientArea(w);
    const qreal ratio = image.devicePixelRatio();
    QCOMPARE(image.pixelColor(side1End * ratio), Red);
    QCOMPARE(image.pixelColor(side6End * ratio), Green);
    QCOMPARE(image.pixelColor(dot1 * ratio), Blue); // the dot's own middle
    // lblWinner lies in front of the turn labels.
    QCOMPARE(w.clientArea()->childAt(twipPoint(1380, 1700)), &w.label("lblWinner"));
    QCOMPARE(w.clientArea()->childAt(twipPoint(700, 1300)), &w.label("lblWinner"));
    QCOMPARE(w.clientArea()->childAt(twipPoint(700, 900)), &w.label("lblPlayerTurn"));
}

void DesignTest::aClickIsAPressAndAReleaseOfTheLeftButtonOnTheSide_data()
{
    QTest::addColumn<bool>("press");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("releaseAt"); // from the side's centre
    QTest::addColumn<bool>("drawn");
    QTest::newRow("press and release on the side") << true << Qt::LeftButton << QPoint() << true;
    // The centre of a side of 29 by 9 is at 14, 4. The release therefore comes at 27, 7, still
    // inside, as the last pixel is 28, 8.
    QTest::newRow("release near its end") << true << Qt::LeftButton << QPoint(13, 3) << true;
    // Row 4 + 6 = 10 is below the last row, 8, so the release misses the side by little.
    QTest::newRow("release beside the side") << true << Qt::LeftButton << QPoint(0, 6) << false;
    QTest::newRow("release far away") << true << Qt::LeftButton << QPoint(-150, 100) << false;
    QTest::newRow("release without a press") << false << Qt::LeftButton << QPoint() << false;
    QTest::newRow("right button") << true << Qt::RightButton << QPoint() << false;
    QTest::newRow("middle button") << true << Qt::MiddleButton << QPoint() << false;
}

void DesignTest::aClickIsAPressAndAReleaseOfTheLeftButtonOnTheSide()
{
    QFETCH(bool, press);
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, releaseAt);
    QFETCH(bool, drawn);
    Form form;
    LoadedWindow &w = show(form);
    // The events go to the native window and not to the label, so Qt itself decides which control
    // gets the press and the release, as it does for a real mouse.
    QWindow *window = w.windowHandle();
    const QPoint centre = w.side(1).mapTo(&w, w.side(1).rect().center()); // 29 by 9 pixels
    if (press)
        QTest::mousePress(window, button, {}, centre);
    QTest::mouseRelease(window, button, {}, centre + releaseAt);
    QCOMPARE(w.side(1).backStyle(), drawn ? toolkit::Opaque : toolkit::Transparent);
    // The turn passes only with a move, so this also catches a click that changed the game without
    // drawing the side.
    QCOMPARE(form.CurrentPlayer, drawn ? "Green" : "Red");
    // The window system may also hand the label a release on its own, as
    // when a press went to another window: that is no click either.
    QMouseEvent lone(QEvent::MouseButtonRelease, QPointF(w.side(3).rect().center()), QPointF(), Qt::LeftButton,
                     Qt::NoButton, Qt::NoModifier);
    // Sent straight to the label, past the window's own choice of receiver. No row presses on side
    // 3 before, so it has to stay undrawn.
    QApplication::sendEvent(&w.side(3), &lone);
    QCOMPARE(w.side(3).backStyle(), toolkit::Transparent);
    // A press that went nowhere leaves no trace: the next click still counts.
    QTest::mouseClick(window, Qt::LeftButton, {}, w.side(2).mapTo(&w, w.side(2).rect().center()));
    // Side 2 is the first or the second move, depending on the row, so its style is checked and
    // its colour is not.
    QCOMPARE(w.side(2).backStyle(), toolkit::Opaque);
}

void DesignTest::menusHoldTheirItemsAndShortcutsReachThem()
{
    LoadedWindow w; // no game behind it: the items only report that they were chosen
    const QList<QAction *> menus = w.menuBar()->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->text(), QStringLiteral("&File"));
    QCOMPARE(menus[1]->text(), QStringLiteral("&Help"));
    // Writes a menu as a list of strings, "text|shortcut" for an item and "-" for a separator, so
    // that order, wording and keys are compared in one go.
    auto texts = [](QMenu *menu) {
        QStringList result;
        for (QAction *action : menu->actions())
            result << (action->isSeparator() ? QStringLiteral("-") : action->text() + QLatin1Char('|')
                                                                          + action->shortcut().toString());
        return result;
    };
    QCOMPARE(texts(&w.menu("mnuFile")), (QStringList{"New Game|Ctrl+N", "-", "Exit|Ctrl+X"}));
    QCOMPARE(texts(&w.menu("mnuHelp")), (QStringList{"Rules of the Game|Ctrl+R", "-", "About Nubo...|Ctrl+A"}));

    // Shortcuts reach only the active window, so it has to be shown and activated before any key
    // is sent.
    w.show();
    QVERIFY(activate(w));
    const std::pair<QAction *, Qt::Key> shortcuts[] = {
        {&w.menuItem("mnuNewGame"), Qt::Key_N}, {&w.menuItem("mnuExit"), Qt::Key_X}, {&w.menuItem("mnuRules"), Qt::Key_R}, {&w.menuItem("mnuAbout"), Qt::Key_A}};
    for (const auto &[action, key] : shortcuts) {
        // A new spy for each item starts at zero. The count is 1 after the key with Ctrl and has
        // to be 1 still after the bare key.
        QSignalSpy triggered(action, &QAction::triggered);
        QTest::keyClick(&w, key, Qt::ControlModifier);
        QCOMPARE(triggered.size(), 1);
        QTest::keyClick(&w, key); // without Ctrl, nothing
        QCOMPARE(triggered.size(), 1);
    }
    // Alt and the underlined letter open a menu.
    for (const auto &[menu, key] : {std::pair{&w.menu("mnuFile"), Qt::Key_F}, std::pair{&w.menu("mnuHelp"), Qt::Key_H}}) {
        QTest::keyClick(&w, key, Qt::AltModifier);
        // The menu may open or close a little after the key is handled, so both checks keep trying
        // for a while before they fail.
        QTRY_VERIFY(menu->isVisible());
        // The open popup takes the keyboard, so Escape goes to the menu itself. It has to be
        // closed before the next one is tried.
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
    }
}

void DesignTest::onlyTheTwoButtonsTakeTheFocus()
{
    Form form;
    LoadedWindow &w = show(form);
    QVERIFY(activate(w));
    QCOMPARE(QApplication::focusWidget(), &w.button("cmdNewGame"));
    // The search goes through all levels below the client area, and a failure names the control
    // that would take the focus.
    for (QWidget *child : w.clientArea()->findChildren<QWidget *>())
        if (child != &w.button("cmdNewGame") && child != &w.button("cmdExit"))
            QVERIFY2(child->focusPolicy() == Qt::NoFocus, qPrintable(child->objectName()));
    // The focus widget is asked for anew before each key, as the last key has moved it. With two
    // stops, Tab goes from New Game to Exit and round again, and Backtab goes round the other way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &w.button("cmdExit"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &w.button("cmdNewGame"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), &w.button("cmdExit"));
}

// Thickness and length are those of one bar of the plus, in pixels of the stored image.
void DesignTest::iconIsABlueDiscWithAWhitePlus_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("thickness");
    QTest::addColumn<int>("length");
    QTest::newRow("32") << ":/icons/nubo-32.png" << 32 << 5 << 19;
    QTest::newRow("16") << ":/icons/nubo-16.png" << 16 << 3 << 9;
}

void DesignTest::iconIsABlueDiscWithAWhitePlus()
{
    QFETCH(QString, file);
    QFETCH(int, size);
    QFETCH(int, thickness);
    QFETCH(int, length);
    const QImage stored(file);
    // An image that could not be loaded is empty, with size 0 by 0, so a missing resource fails
    // here.
    QCOMPARE(stored.size(), QSize(size, size));
    // Only an image with a palette has a colour count above 0. This has to be read before the
    // conversion below, which gives up the palette.
    QVERIFY(stored.colorCount() > 0 && stored.colorCount() <= 16);
    const QImage image = stored.convertToFormat(QImage::Format_ARGB32);
    int white = 0;
    QRect plus;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QColor c = image.pixelColor(x, y);
            // Measures from the middle of the pixel to the middle of the icon. At size 16, pixel
            // 8, 0 is 0.5 and -7.5 away, and 0.25 + 56.25 = 56.5 is within 64, so it belongs to
            // the disc. Pixel 0, 0 gives 112.5 and does not.
            const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
            const bool inDisc = dx * dx + dy * dy <= size * size / 4.0;
            // A pixel is either fully opaque or fully clear, so a smoothed edge would fail.
            QCOMPARE(c.alpha(), inDisc ? 255 : 0);
            if (!inDisc)
                continue;
            QVERIFY2(c == Blue || c == White, qPrintable(QStringLiteral("%1,%2 %3").arg(x).arg(y).arg(c.name())));
            if (c == White) {
                ++white;
                // Grows to the bounding box of the white pixels, which has to be a square as wide
                // as a bar is long.
                plus |= QRect(x, y, 1, 1);
            }
        }
    // The disc touches all four edges; the plus is two bars crossing.
    QCOMPARE(image.pixelColor(size / 2, 0).alpha(), 255);
    QCOMPARE(image.pixelColor(0, size / 2).alpha(), 255);
    QCOMPARE(plus.size(), QSize(length, length));
    // The bars share a square at the crossing, so it is taken off once: 2 * 5 * 19 - 25 = 165
    // white pixels at size 32, and 2 * 3 * 9 - 9 = 45 at size 16.
    QCOMPARE(white, 2 * thickness * length - thickness * thickness);
    // A bar of odd length cannot sit exactly in the middle of an icon of even size, hence the one
    // pixel of play.
    QVERIFY(qAbs(plus.center().x() - size / 2) <= 1 && qAbs(plus.center().y() - size / 2) <= 1);
}

NUBO_TEST_MAIN(DesignTest)
#include "tst_design.moc"
