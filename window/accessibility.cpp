#include "accessibility.h"

#include "../rules/board.h"
#include "labelcontrol.h"

#include <QAccessibleWidget>
#include <QObject>

namespace accessibility {

namespace {

// A line on the board, seen as a button that draws it.
class SideAccessible : public QAccessibleWidget {
public:
    explicit SideAccessible(LabelControl *side) : QAccessibleWidget(side, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (name == pressAction())
            emit static_cast<LabelControl *>(widget())->clicked();
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className != QLatin1String("LabelControl"))
        return nullptr;
    auto *label = static_cast<LabelControl *>(object);
    return label->isPressable() ? new SideAccessible(label) : nullptr;
}

QString ownerOf(const LabelControl &label)
{
    const QColor colour = label.backColor();
    if (colour == toQColor(player::RedColour))
        return QString::fromLatin1(player::RedShown.data(), player::RedShown.size());
    if (colour == toQColor(player::GreenColour))
        return QString::fromLatin1(player::GreenShown.data(), player::GreenShown.size());
    return QObject::tr("nobody");
}

} // namespace

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

void describeSide(LabelControl &side, std::int16_t index)
{
    // Before anything asks for the label's accessible interface, which is
    // made once and kept.
    side.setPressable(true);
    const board::SidePlace p = board::sidePlace(index);
    const int toRow = p.horizontal ? p.row : p.row + 1;
    const int toColumn = p.horizontal ? p.column + 1 : p.column;
    // Rows and columns counted from 1, as a person counts them.
    side.setAccessibleName(QObject::tr("Line between dots %1, %2 and %3, %4")
                               .arg(p.row + 1)
                               .arg(p.column + 1)
                               .arg(toRow + 1)
                               .arg(toColumn + 1));
    auto update = [&side] {
        side.setAccessibleDescription(side.backStyle() == toolkit::Opaque ? QObject::tr("drawn by %1").arg(ownerOf(side))
                                                                          : QObject::tr("not drawn"));
    };
    QObject::connect(&side, &LabelControl::stateChanged, &side, update);
    update();
}

void describeSquare(LabelControl &square, std::int16_t index)
{
    const board::Place p = board::squarePlace(index);
    square.setAccessibleName(QObject::tr("Box in row %1, column %2").arg(p.row + 1).arg(p.column + 1));
    auto update = [&square] {
        square.setAccessibleDescription(square.backStyle() == toolkit::Opaque
                                            ? QObject::tr("filled by %1").arg(ownerOf(square))
                                            : QObject::tr("open"));
    };
    QObject::connect(&square, &LabelControl::stateChanged, &square, update);
    update();
}

} // namespace accessibility
