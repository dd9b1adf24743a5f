#include "qt/accessibility.h"

#include "rules/board.h"
#include "form/narration.h"
#include "qt/labelcontrol.h"
#include "qt/linecontrol.h"
#include "qt/loadedwindow.h"
#include "qt/shapecontrol.h"

#include <QAccessibleWidget>
#include <QObject>

namespace accessibility {

namespace {

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

// Which element of the board a label is, found in the window that holds it.
struct BoardPlace {
    enum Part { None, Side, Square } part = None;
    std::int16_t index = 0;
};
BoardPlace placeOf(const LabelControl &label)
{
    const auto *window = qobject_cast<const LoadedWindow *>(label.window());
    if (!window)
        return {};
    // A window still being built has only some of its board yet.
    for (std::int16_t side = 1; side <= window->lblSide.count(); ++side)
        if (&window->side(side) == &label)
            return {BoardPlace::Side, side};
    for (std::int16_t square = 1; square <= window->lblSquare.count(); ++square)
        if (&window->square(square) == &label)
            return {BoardPlace::Square, square};
    return {};
}

// The label whose caption says what this one's value means.
LabelControl *titleOf(const LabelControl &label)
{
    const auto *window = qobject_cast<const LoadedWindow *>(label.window());
    const std::string_view title = narration::titleOf(label.objectName().toStdString());
    return window && !title.empty() ? &window->label(title) : nullptr;
}

// A line or a box by its place and its state, since a screen reader's review
// of the window reads names alone; a caption on one line; a value with the
// title that says what it is.
QString nameOf(const LabelControl &label)
{
    const bool opaque = label.backStyle() == toolkit::Opaque;
    const BoardPlace place = placeOf(label);
    switch (place.part) {
    case BoardPlace::Side:
        return qs(narration::sideName(place.index, opaque, colorValue(label.backColor())));
    case BoardPlace::Square:
        return qs(narration::squareName(place.index, opaque, colorValue(label.backColor())));
    case BoardPlace::None:
        break;
    }
    QString text = label.shownText();
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (const LabelControl *title = titleOf(label))
        return title->shownText() + QLatin1Char(' ') + text;
    return text;
}

class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(LabelControl *label)
        : QAccessibleWidget(label, placeOf(*label).part == BoardPlace::Side ? QAccessible::Button : QAccessible::StaticText)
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
        if (placeOf(label()).part == BoardPlace::None && label().shownText().isEmpty())
            state.invisible = true;
        return state;
    }

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto result = QAccessibleWidget::relations(match);
        if (LabelControl *title = titleOf(label()); title && (match & QAccessible::Labelled))
            result.append({QAccessible::queryAccessibleInterface(title), QAccessible::Labelled});
        return result;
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
    bool isSide() const { return placeOf(label()).part == BoardPlace::Side; }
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
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

} // namespace accessibility
