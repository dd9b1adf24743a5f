#include "qt/accessibility.h"

#include "form/controls.h"
#include "form/design.h"
#include "form/narration.h"
#include "qt/boardcontrol.h"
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

// Where a label stands in the window that holds it.
form::Place placeOf(const LabelControl &label)
{
    const auto *window = qobject_cast<const LoadedWindow *>(label.window());
    return window ? window->controls().placeOf(label) : form::Place{};
}

// The label whose caption says what this one's value means.
LabelControl *titleOf(const LabelControl &label)
{
    const auto *window = qobject_cast<const LoadedWindow *>(label.window());
    const form::Place place = window ? window->controls().placeOf(label) : form::Place{};
    if (place.part != form::Place::Label)
        return nullptr;
    const std::string_view title = narration::titleOf(design::Labels[place.index].name);
    return title.empty() ? nullptr : &window->label(title);
}

// A line or a box by its place and its state, since a screen reader's review
// of the window reads names alone; a caption on one line; a value with the
// title that says what it is.
QString nameOf(const LabelControl &label)
{
    const auto *window = qobject_cast<const LoadedWindow *>(label.window());
    return qs(window ? window->controls().readerName(label) : label.oneLine());
}

class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(LabelControl *label)
        : QAccessibleWidget(label, placeOf(*label).part == form::Place::Side ? QAccessible::Button : QAccessible::StaticText)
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
        // A label the board paints is shown while the board is.
        if (const QWidget *surface = label().surface())
            state.invisible = !surface->isVisible();
        const auto *window = qobject_cast<const LoadedWindow *>(label().window());
        if (window && !window->controls().readable(label()))
            state.invisible = true;
        return state;
    }

    QRect rect() const override
    {
        const QWidget *surface = label().surface();
        if (!surface)
            return QAccessibleWidget::rect();
        if (!surface->isVisible())
            return {};
        return QRect(label().parentWidget()->mapToGlobal(label().pos()), label().size());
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
    bool isSide() const { return placeOf(label()).part == form::Place::Side; }
};

// The announcer is a notification: the one kind of object a screen reader
// speaks while the focus stays on a button.
class AnnouncerAccessible : public QAccessibleWidget {
public:
    explicit AnnouncerAccessible(QWidget *announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}
};

// The client area, without the board control, the dots and the line under
// the title: they carry nothing to read, and a reader would stop at each of
// them; the board's lines and boxes are read one by one.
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
            if (child && !child->isWindow() && !dynamic_cast<ShapeControl *>(child) && !dynamic_cast<LineControl *>(child)
                && !qobject_cast<BoardControl *>(child))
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
