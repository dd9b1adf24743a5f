#include "window/loadedwindow.h"

#include "rules/board.h"
#include "window/announcer.h"
#include "window/design.h"
#include "window/fontfit.h"
#include "window/identity.h"
#include "window/labelcontrol.h"
#include "window/shapecontrol.h"

#include <QAction>
#include <QFont>
#include <QFontDatabase>
#include <QGridLayout>
#include <QIcon>
#include <QKeySequence>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QString>

#include <array>
#include <stdexcept>
#include <string_view>

namespace {

// An area painted in the design's background colour: the client area, and
// the backdrop it stands on. Painted, not set in the palette: a palette of
// its own would pass to the push buttons, and the style caches button faces
// per palette, so every New Game would add a set of them to Qt's pixmap
// cache.
class PaintedArea : public QWidget {
public:
    PaintedArea(QColor background, QWidget *parent) : QWidget(parent), background_(background)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter(this).fillRect(event->rect(), background_);
    }

private:
    QColor background_;
};

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Each design row fills the member of its own name, so the order of the
// design's tables cannot swap two controls.
template <class Control>
struct Member {
    std::string_view name;
    Control *LoadedWindow::*pointer;
};

inline constexpr std::array LabelMembers{
    Member<LabelControl>{"lblTitle", &LoadedWindow::lblTitle},
    Member<LabelControl>{"lblPlayerTurn", &LoadedWindow::lblPlayerTurn},
    Member<LabelControl>{"lblTurn", &LoadedWindow::lblTurn},
    Member<LabelControl>{"lblWinner", &LoadedWindow::lblWinner},
    Member<LabelControl>{"lblRedScoreTitle", &LoadedWindow::lblRedScoreTitle},
    Member<LabelControl>{"lblScoreRed", &LoadedWindow::lblScoreRed},
    Member<LabelControl>{"lblGreenScoreTitle", &LoadedWindow::lblGreenScoreTitle},
    Member<LabelControl>{"lblScoreGreen", &LoadedWindow::lblScoreGreen},
};
inline constexpr std::array ButtonMembers{
    Member<QPushButton>{"cmdNewGame", &LoadedWindow::cmdNewGame},
    Member<QPushButton>{"cmdExit", &LoadedWindow::cmdExit},
};
inline constexpr std::array MenuMembers{
    Member<QMenu>{"mnuFile", &LoadedWindow::mnuFile},
    Member<QMenu>{"mnuHelp", &LoadedWindow::mnuHelp},
};
inline constexpr std::array ItemMembers{
    Member<QAction>{"mnuNewGame", &LoadedWindow::mnuNewGame},
    Member<QAction>{"mnuSeparator1", &LoadedWindow::mnuSeparator1},
    Member<QAction>{"mnuExit", &LoadedWindow::mnuExit},
    Member<QAction>{"mnuRules", &LoadedWindow::mnuRules},
    Member<QAction>{"mnuSeparator2", &LoadedWindow::mnuSeparator2},
    Member<QAction>{"mnuAbout", &LoadedWindow::mnuAbout},
};

template <class Table>
constexpr auto member(const Table &table, std::string_view name)
{
    for (const auto &row : table)
        if (row.name == name)
            return row.pointer;
    throw std::logic_error("a design row names no member");
}

// Every row of the design has its member, and every member its row.
template <class Table, class Rows>
constexpr bool matches(const Table &table, const Rows &rows)
{
    if (table.size() != rows.size())
        return false;
    for (const auto &row : rows)
        (void)member(table, row.name);
    return true;
}
constexpr auto allItems()
{
    std::array<design::MenuItemDesign, design::Menus.size() * design::Menus[0].items.size()> items{};
    std::size_t next = 0;
    for (const design::MenuDesign &menu : design::Menus)
        for (const design::MenuItemDesign &item : menu.items)
            items[next++] = item;
    return items;
}
static_assert(matches(LabelMembers, design::Labels));
static_assert(matches(ButtonMembers, design::Buttons));
static_assert(matches(MenuMembers, design::Menus));
static_assert(matches(ItemMembers, allItems()));

QRect pixelRect(const design::Rect &r)
{
    return QRect(design::pixels(r.left), design::pixels(r.top), design::pixels(r.width),
                 design::pixels(r.height));
}

// The first of a face's families that this machine has, picked once from the
// installed families by name. Asking for each family instead would make
// fontconfig resolve its aliases, which costs more than building the window.
QString installedFamily(design::Face face)
{
    static const QStringList installed = QFontDatabase::families();
    static const auto resolve = [](std::initializer_list<const char *> families) {
        for (const char *family : families)
            if (installed.contains(QString::fromLatin1(family), Qt::CaseInsensitive))
                return QString::fromLatin1(family);
        return QString();
    };
    static const QString handwriting = resolve({"Comic Sans MS", "Comic Neue", "Comic Relief"});
    static const QString sansSerif = resolve({"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arial", "DejaVu Sans"});
    return face == design::Face::Handwriting ? handwriting : sansSerif;
}

QFont designFont(const design::Font &font)
{
    QFont result;
    const QString family = installedFamily(font.face);
    if (!family.isEmpty())
        result.setFamily(family);
    // Where none is installed, the style hint picks the nearest face.
    result.setStyleHint(font.face == design::Face::Handwriting ? QFont::Cursive : QFont::SansSerif);
    // Pixels, not points: the text must keep its size against the twip grid
    // whatever dots per inch the screen reports.
    result.setPixelSize(design::fontPixels(font.points));
    result.setWeight(QFont::Bold);
    return result;
}

} // namespace

LoadedWindow::LoadedWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmNubo"));
    setWindowTitle(qs(design::Title));
    setWindowIcon(nubo::icon());
    // No maximise button: the window has one size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Closing from the title bar unloads the window.
    setAttribute(Qt::WA_DeleteOnClose);

    // The client area keeps its designed size whatever size the window
    // takes. On Wayland a window must take the size that the compositor
    // configures when it maximises it or makes it full screen, or the
    // compositor ends the connection: there the backdrop grows and the
    // client area stays centred on it.
    auto *backdrop = new PaintedArea(toQColor(design::Background), this);
    backdrop->setObjectName(QStringLiteral("backdrop"));
    auto *centring = new QGridLayout(backdrop);
    centring->setContentsMargins(0, 0, 0, 0);
    clientArea_ = new PaintedArea(toQColor(design::Background), backdrop);
    clientArea_->setObjectName(QStringLiteral("clientArea"));
    clientArea_->setFixedSize(design::pixels(design::ClientArea.width), design::pixels(design::ClientArea.height));
    centring->addWidget(clientArea_, 0, 0, Qt::AlignCenter);
    setCentralWidget(backdrop);

    buildMenus();
    buildControls();
    buildBoard();
    announcer = new Announcer(clientArea_);

    // Elsewhere the window has one size, and says so to the window manager,
    // which then offers no maximise button.
    if (!nubo::onWayland())
        layout()->setSizeConstraint(QLayout::SetFixedSize);
    setFocusProxy(cmdNewGame);
}

LabelControl &LoadedWindow::side(std::int16_t index) const
{
    return static_cast<LabelControl &>(lblSide(index));
}

LabelControl &LoadedWindow::square(std::int16_t index) const
{
    return static_cast<LabelControl &>(lblSquare(index));
}

void LoadedWindow::buildMenus()
{
    for (const design::MenuDesign &menuDesign : design::Menus) {
        QMenu *menu = menuBar()->addMenu(qs(menuDesign.caption));
        menu->setObjectName(qs(menuDesign.name));
        this->*member(MenuMembers, menuDesign.name) = menu;
        for (const design::MenuItemDesign &itemDesign : menuDesign.items) {
            QAction *action = itemDesign.caption == "-" ? menu->addSeparator() : menu->addAction(qs(itemDesign.caption));
            action->setObjectName(qs(itemDesign.name));
            if (!itemDesign.shortcut.empty())
                action->setShortcut(QKeySequence(qs(itemDesign.shortcut), QKeySequence::PortableText));
            // Shortcuts work while the window is active, also with the
            // menus closed.
            addAction(action);
            this->*member(ItemMembers, itemDesign.name) = action;
        }
    }
}

void LoadedWindow::buildControls()
{
    for (const design::LabelDesign &labelDesign : design::Labels) {
        auto *label = new LabelControl(clientArea_);
        label->setObjectName(qs(labelDesign.name));
        label->setGeometry(pixelRect(labelDesign.rect));
        label->setDesignFont(designFont(labelDesign.font));
        label->setCaption(std::string(labelDesign.caption));
        if (labelDesign.foreColor)
            label->setForeColor(*labelDesign.foreColor);
        if (labelDesign.backColor) {
            label->setBackColor(*labelDesign.backColor);
            label->setBackStyle(toolkit::Opaque);
        }
        label->setBorder(labelDesign.border);
        this->*member(LabelMembers, labelDesign.name) = label;
    }

    // Screen readers name each value by its title.
    lblTurn->setTitle(lblPlayerTurn);
    lblScoreRed->setTitle(lblRedScoreTitle);
    lblScoreGreen->setTitle(lblGreenScoreTitle);

    const design::LineDesign &line = design::TitleLine;
    linTitle = new LineControl(clientArea_);
    linTitle->setObjectName(QStringLiteral("linTitle"));
    // The line is centred on its y: a three-pixel bar from one pixel above.
    linTitle->setGeometry(design::pixels(line.x1), design::pixels(line.y1) - line.thickness / 2,
                          design::pixels(line.x2) - design::pixels(line.x1), line.thickness);

    for (const design::ButtonDesign &buttonDesign : design::Buttons) {
        auto *button = new QPushButton(qs(buttonDesign.caption), clientArea_);
        button->setObjectName(qs(buttonDesign.name));
        button->setGeometry(pixelRect(buttonDesign.rect));
        button->setFont(fittedFont(designFont(buttonDesign.font), captionArea(*button), button->text()));
        button->setAutoDefault(false);
        this->*member(ButtonMembers, buttonDesign.name) = button;
    }
    setTabOrder(cmdNewGame, cmdExit);
}

void LoadedWindow::buildBoard()
{
    // Dots first, so that every side lies in front of the dots it touches.
    for (std::int16_t dot = 1; dot <= board::DotCount; ++dot) {
        auto *shape = new ShapeControl(toQColor(design::DotColour), clientArea_);
        shape->setObjectName(QStringLiteral("shpDot(%1)").arg(dot));
        shape->setGeometry(pixelRect(design::dotRect(dot)));
        shpDot.append(shape);
    }
    // Squares and sides are labels designed opaque, cleared by the Load event.
    auto boardLabel = [this](LabelControl::BoardPart part, std::int16_t index, const char *array,
                             const design::Rect &rect, toolkit::Colour colour) {
        auto *label = new LabelControl(clientArea_);
        label->setBoardPlace(part, index);
        label->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index));
        label->setGeometry(pixelRect(rect));
        label->setBackColor(colour);
        label->setBackStyle(toolkit::Opaque);
        return label;
    };
    for (std::int16_t square = 1; square <= board::SquareCount; ++square)
        lblSquare.append(boardLabel(LabelControl::BoardPart::Square, square, "lblSquare", design::squareRect(square),
                                    design::SquareColour));
    for (std::int16_t side = 1; side <= board::SideCount; ++side)
        lblSide.append(boardLabel(LabelControl::BoardPart::Side, side, "lblSide", design::sideRect(side),
                                  design::SideColour));
}
