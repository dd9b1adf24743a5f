#include "window/accessibility.h"

#include "rules/board.h"
#include "window/labelcontrol.h"

#include <QAccessibleWidget>
#include <QObject>

namespace accessibility {

namespace {

QString ownerOf(const LabelControl &label)
{
    const QColor colour = label.backColor();
    if (colour == toQColor(player::RedColour))
        return QString::fromLatin1(player::RedShown.data(), player::RedShown.size());
    if (colour == toQColor(player::GreenColour))
        return QString::fromLatin1(player::GreenShown.data(), player::GreenShown.size());
    return QObject::tr("nobody");
}

// Rows and columns are counted from 1, as a person counts them.
QString nameOf(const LabelControl &label)
{
    switch (label.boardPart()) {
    case LabelControl::BoardPart::Side: {
        const board::SidePlace p = board::sidePlace(label.boardIndex());
        const int toRow = p.horizontal ? p.row : p.row + 1;
        const int toColumn = p.horizontal ? p.column + 1 : p.column;
        return QObject::tr("Line between dots %1, %2 and %3, %4")
            .arg(p.row + 1)
            .arg(p.column + 1)
            .arg(toRow + 1)
            .arg(toColumn + 1);
    }
    case LabelControl::BoardPart::Square: {
        const board::Place p = board::squarePlace(label.boardIndex());
        return QObject::tr("Box in row %1, column %2").arg(p.row + 1).arg(p.column + 1);
    }
    case LabelControl::BoardPart::None:
        break;
    }
    return label.shownText();
}

QString stateOf(const LabelControl &label)
{
    const bool opaque = label.backStyle() == toolkit::Opaque;
    switch (label.boardPart()) {
    case LabelControl::BoardPart::Side:
        return opaque ? QObject::tr("drawn by %1").arg(ownerOf(label)) : QObject::tr("not drawn");
    case LabelControl::BoardPart::Square:
        return opaque ? QObject::tr("filled by %1").arg(ownerOf(label)) : QObject::tr("open");
    case LabelControl::BoardPart::None:
        break;
    }
    return {};
}

class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(LabelControl *label)
        : QAccessibleWidget(label, label->boardPart() == LabelControl::BoardPart::Side ? QAccessible::Button
                                                                                         : QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        QString own = QAccessibleWidget::text(kind);
        if (!own.isEmpty())
            return own;
        if (kind == QAccessible::Name)
            return nameOf(label());
        if (kind == QAccessible::Description)
            return stateOf(label());
        return own;
    }

    QStringList actionNames() const override
    {
        return isSide() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &name) override
    {
        if (isSide() && name == pressAction())
            emit label().clicked();
    }

private:
    LabelControl &label() const { return *static_cast<LabelControl *>(widget()); }
    bool isSide() const { return label().boardPart() == LabelControl::BoardPart::Side; }
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className != QLatin1String("LabelControl"))
        return nullptr;
    return new LabelAccessible(static_cast<LabelControl *>(object));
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

} // namespace accessibility
