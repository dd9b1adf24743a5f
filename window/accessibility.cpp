/*
 * Gives screen readers their view of the window. install() registers factory() with Qt, which
 * calls it when an object needs an accessible interface, and factory() picks the wrapper by class
 * name or object name. The wrappers store nothing of the game: names and states are worked out
 * from the labels at each query, so a reader gets the board as it stands. A press made from the
 * reader is turned into the label's own clicked signal and so takes the path of a mouse click.
 */
#include "window/accessibility.h"

#include "rules/board.h"
#include "window/labelcontrol.h"
#include "window/shapecontrol.h"

#include <QAccessibleWidget>
#include <QObject>

namespace accessibility {

namespace {

// The owner is told by the back colour alone, compared as a QColor because that is how the label
// keeps it. A colour of neither player reads as nobody.
QString ownerOf(const LabelControl &label)
{
    const QColor colour = label.backColor();
    if (colour == toQColor(player::RedColour))
        return QString::fromLatin1(player::RedShown.data(), player::RedShown.size());
    if (colour == toQColor(player::GreenColour))
        return QString::fromLatin1(player::GreenShown.data(), player::GreenShown.size());
    return QObject::tr("nobody");
}

// A line or a box by its place and its state, since a screen reader's review
// of the window reads names alone; a caption on one line; a value with the
// title that says what it is.
QString nameOf(const LabelControl &label)
{
    // A transparent label can still hold a back colour, so the owner is named only where the label
    // is opaque.
    const bool opaque = label.backStyle() == toolkit::Opaque;
    switch (label.boardPart()) {
    case LabelControl::BoardPart::Side: {
        const board::SidePlace p = board::sidePlace(label.boardIndex());
        const board::Place to = board::sideEnd(label.boardIndex());
        // Rows and columns are spoken from one: a side from row 0, column 2 to row 0, column 3
        // reads as dots 1, 3 and 1, 4.
        return QObject::tr("Line between dots %1, %2 and %3, %4, %5")
            .arg(p.row + 1)
            .arg(p.column + 1)
            .arg(to.row + 1)
            .arg(to.column + 1)
            .arg(opaque ? QObject::tr("drawn by %1").arg(ownerOf(label)) : QObject::tr("not drawn"));
    }
    case LabelControl::BoardPart::Square: {
        const board::Place p = board::squarePlace(label.boardIndex());
        return QObject::tr("Box in row %1, column %2, %3")
            .arg(p.row + 1)
            .arg(p.column + 1)
            .arg(opaque ? QObject::tr("filled by %1").arg(ownerOf(label)) : QObject::tr("open"));
    }
    case LabelControl::BoardPart::None:
        break;
    }
    QString text = label.shownText();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // A title "Score" with the value "3" reads as "Score 3".
    if (const LabelControl *title = label.title())
        return title->shownText() + QLatin1Char(' ') + text;
    return text;
}

// The role is settled here, once, from the board part, so a label needs its board place before its
// interface is first asked for.
class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(LabelControl *label)
        : QAccessibleWidget(label, label->boardPart() == LabelControl::BoardPart::Side ? QAccessible::Button
                                                                                         : QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return nameOf(label());
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // A label with nothing to say is reported invisible so that a reader passes over it. Lines
        // and boxes are exempt: they have no caption either, but nameOf() still gives them a name.
        if (label().boardPart() == LabelControl::BoardPart::None && label().shownText().isEmpty())
            state.invisible = true;
        return state;
    }

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto result = QAccessibleWidget::relations(match);
        // match is a mask of the relations asked for, so the title is added only when Labelled is
        // among them.
        if (LabelControl *title = label().title(); title && (match & QAccessible::Labelled))
            result.append({QAccessible::queryAccessibleInterface(title), QAccessible::Labelled});
        return result;
    }

    QStringList actionNames() const override
    {
        return isSide() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &name) override
    {
        // Emitting clicked() reaches the same handler as the mouse does, so the move follows the
        // same rules. The name is checked because the caller passes it as free text.
        if (isSide() && name == pressAction())
            emit label().clicked();
    }

private:
    LabelControl &label() const { return *static_cast<LabelControl *>(widget()); }
    bool isSide() const { return label().boardPart() == LabelControl::BoardPart::Side; }
};

// The announcer is a notification: the one kind of object a screen reader
// speaks while the focus stays on a button.
class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(QWidget *announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}
};

// The client area, without the dots and the line under the title: they
// carry nothing to read, and a reader would stop at each of them.
class ClientAreaAccessible : public QAccessibleWidget {
public:
    explicit ClientAreaAccessible(QWidget *area) : QAccessibleWidget(area, QAccessible::Pane) {}

    // The count, child() and indexOfChild() all go through readable(), so an index from one fits
    // the others. A list filtered differently in one of them would send a reader to the wrong
    // control.
    int childCount() const override { return static_cast<int>(readable().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = readable();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? static_cast<int>(readable().indexOf(child->object())) : -1;
    }

private:
    // children() also holds objects that are no widgets, such as layouts, and child windows such
    // as dialogs, which are not part of this area; both are left out.
    QList<QWidget *> readable() const
    {
        QList<QWidget *> result;
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && !dynamic_cast<ShapeControl *>(child) && !dynamic_cast<LineControl *>(child))
                result.append(child);
        }
        return result;
    }
};

// Qt asks with the object's own class name first and then with those of its base classes. The
// client area is known by its object name because its class has no Q_OBJECT and reports itself as
// a plain QWidget. A null result leaves the object to Qt's other factories.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("LabelControl"))
        return new LabelAccessible(static_cast<LabelControl *>(object));
    if (className == QLatin1String("Announcer"))
        return new AnnouncerAccessible(static_cast<QWidget *>(object));
    if (object->objectName() == QLatin1String("clientArea") && object->isWidgetType())
        return new ClientAreaAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void install()
{
    // The static's initialiser runs on the first call only, so calling install() again does not
    // register the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

} // namespace accessibility
