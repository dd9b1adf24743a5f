#pragma once

#include "rules/toolkit.h"

#include <QMainWindow>

class Announcer;
class LabelControl;
class LineControl;
class QAction;
class QMenu;
class QPushButton;
class ShapeControl;

// frmNubo's window as one load builds it from the design: the menu bar, the
// labels and line around the board, the two push buttons and the three board
// arrays. It lives from a load to the next unload and knows nothing of the
// game.
class LoadedWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit LoadedWindow(QWidget *parent = nullptr);

    QWidget *clientArea() const { return clientArea_; }

    // The side or square widget behind an element of its array.
    LabelControl &side(std::int16_t index) const;
    LabelControl &square(std::int16_t index) const;

    toolkit::LabelArray lblSide{"lblSide"};
    toolkit::LabelArray lblSquare{"lblSquare"};
    toolkit::ControlArray<ShapeControl> shpDot{"shpDot"};

    LabelControl *lblTitle = nullptr;
    LabelControl *lblPlayerTurn = nullptr;
    LabelControl *lblTurn = nullptr;
    LabelControl *lblWinner = nullptr;
    LabelControl *lblRedScoreTitle = nullptr;
    LabelControl *lblScoreRed = nullptr;
    LabelControl *lblGreenScoreTitle = nullptr;
    LabelControl *lblScoreGreen = nullptr;
    LineControl *linTitle = nullptr;
    QPushButton *cmdNewGame = nullptr;
    QPushButton *cmdExit = nullptr;

    // Tells screen readers what happens in the game; never seen.
    Announcer *announcer = nullptr;

    QMenu *mnuFile = nullptr;
    QAction *mnuNewGame = nullptr;
    QAction *mnuSeparator1 = nullptr;
    QAction *mnuExit = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuRules = nullptr;
    QAction *mnuSeparator2 = nullptr;
    QAction *mnuAbout = nullptr;

private:
    void buildMenus();
    void buildControls();
    void buildBoard();

    QWidget *clientArea_ = nullptr;
};
