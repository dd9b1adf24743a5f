#include "qt/loadedwindow.h"

#include "form/design.h"
#include "form/windowsystem.h"
#include "rules/board.h"
#include "qt/announcer.h"
#include "qt/fontfit.h"
#include "qt/identity.h"
#include "qt/platform.h"
#include "qt/labelcontrol.h"
#include "qt/linecontrol.h"
#include "qt/shapecontrol.h"

#include <QAction>
#include <QCloseEvent>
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

// A control by its design name, in a list built in the design's order.
template <class Control, class Rows>
Control &named(const std::vector<Control *> &controls, const Rows &rows, std::string_view name)
{
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (rows[i].name == name)
            return *controls[i];
    throw toolkit::RuntimeError("frmNubo has no control '" + std::string(name) + "'");
}

// The design's menu items in the order the menus hold them.
std::vector<design::MenuItemDesign> allItems()
{
    std::vector<design::MenuItemDesign> items;
    for (const design::MenuDesign &menu : design::Menus)
        items.insert(items.end(), menu.items.begin(), menu.items.end());
    return items;
}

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

void LoadedWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

LoadedWindow::LoadedWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmNubo"));
    setWindowTitle(qs(design::Title));
    setWindowIcon(nubo::icon());
    // No maximise button: the window has one size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // The client area keeps its designed size whatever size the window
    // takes. On Wayland a window must take the size that the compositor
    // configures when it maximises it or makes it full screen, or the
    // compositor ends the connection: there the backdrop grows and the
    // client area stays centred on it.
    auto *backdrop = new PaintedArea(toQColor(design::Background), this);
    backdrop->setObjectName(QStringLiteral("backdrop"));
    centring_ = new QGridLayout(backdrop);
    centring_->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(backdrop);

    buildControls();

    // Elsewhere the window has one size, and says so to the window manager,
    // which then offers no maximise button.
    if (!nubo::onWayland())
        layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void LoadedWindow::buildControls()
{
    clientArea_ = new PaintedArea(toQColor(design::Background), centralWidget());
    clientArea_->setObjectName(QStringLiteral("clientArea"));
    // The design's captions are English, left to right, whatever direction
    // the rest of the window is laid out in (-reverse).
    clientArea_->setLayoutDirection(Qt::LeftToRight);
    clientArea_->setFixedSize(design::pixels(design::ClientArea.width), design::pixels(design::ClientArea.height));
    centring_->addWidget(clientArea_, 0, 0, Qt::AlignCenter);

    buildMenus();
    buildLabelsAndButtons();
    buildBoard();
    announcer = new Announcer(clientArea_);
    // The first button in tab order has the focus.
    setFocusProxy(buttons_.front());
}

void LoadedWindow::takeDownControls()
{
    if (!clientArea_)
        return;
    setFocusProxy(nullptr);
    for (QAction *item : items_)
        removeAction(item);
    for (QMenu *menu : menus_) {
        menuBar()->removeAction(menu->menuAction());
        menu->deleteLater();
    }
    clientArea_->hide();
    centring_->removeWidget(clientArea_);
    clientArea_->deleteLater();
    clientArea_ = nullptr;
    labels_.clear();
    buttons_.clear();
    menus_.clear();
    items_.clear();
    lblSide = toolkit::LabelArray("lblSide");
    lblSquare = toolkit::LabelArray("lblSquare");
    shpDot = toolkit::ControlArray<ShapeControl>("shpDot");
    linTitle = nullptr;
    announcer = nullptr;
}

LabelControl &LoadedWindow::label(std::string_view name) const
{
    return named(labels_, design::Labels, name);
}

QPushButton &LoadedWindow::button(std::string_view name) const
{
    return named(buttons_, design::Buttons, name);
}

QMenu &LoadedWindow::menu(std::string_view name) const
{
    return named(menus_, design::Menus, name);
}

QAction &LoadedWindow::menuItem(std::string_view name) const
{
    static const std::vector<design::MenuItemDesign> items = allItems();
    return named(items_, items, name);
}

GameControls LoadedWindow::gameControls()
{
    return form::gameControlsOf(lblSide, lblSquare, *this);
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
        menus_.push_back(menu);
        for (const design::MenuItemDesign &itemDesign : menuDesign.items) {
            QAction *action = itemDesign.caption == "-" ? menu->addSeparator() : menu->addAction(qs(itemDesign.caption));
            action->setObjectName(qs(itemDesign.name));
            if (!itemDesign.shortcut.empty())
                action->setShortcut(QKeySequence(qs(itemDesign.shortcut), QKeySequence::PortableText));
            // Shortcuts work while the window is active, also with the
            // menus closed.
            addAction(action);
            items_.push_back(action);
        }
    }
}

void LoadedWindow::buildLabelsAndButtons()
{
    for (const design::LabelDesign &labelDesign : design::Labels) {
        auto *label = new LabelControl(clientArea_);
        label->setObjectName(qs(labelDesign.name));
        label->setGeometry(pixelRect(labelDesign.rect));
        label->setDesignFont(designFont(labelDesign.font));
        design::applyDesign(*label, labelDesign);
        labels_.push_back(label);
    }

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
        if (!buttons_.empty())
            setTabOrder(buttons_.back(), button);
        buttons_.push_back(button);
    }
}

void LoadedWindow::buildBoard()
{
    // Dots first, so that every side lies in front of the dots it touches.
    for (std::int16_t dot = 1; dot <= board::DotCount; ++dot) {
        auto *shape = new ShapeControl(toQColor(design::DotColor), clientArea_);
        shape->setObjectName(QStringLiteral("shpDot(%1)").arg(dot));
        shape->setGeometry(pixelRect(design::dotRect(dot)));
        shpDot.append(shape);
    }
    // Squares and sides are labels designed opaque, cleared by the Load event.
    auto boardLabel = [this](std::int16_t index, const char *array, const design::Rect &rect, toolkit::Color color) {
        auto *label = new LabelControl(clientArea_);
        label->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index));
        label->setGeometry(pixelRect(rect));
        label->setBackColor(color);
        label->setBackStyle(toolkit::Opaque);
        return label;
    };
    for (std::int16_t square = 1; square <= board::SquareCount; ++square)
        lblSquare.append(boardLabel(square, "lblSquare", design::squareRect(square), design::SquareColor));
    for (std::int16_t side = 1; side <= board::SideCount; ++side)
        lblSide.append(boardLabel(side, "lblSide", design::sideRect(side), design::SideColor));
}
