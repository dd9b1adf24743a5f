/*
 * Hands sentences to Qt's accessibility layer as events sent from a hidden widget that takes no
 * focus; while accessibility is inactive they are dropped, not queued.
 */
#include "qt/announcer.h"

#include <QAccessible>
#include <QtGlobal>

Announcer::Announcer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    hide();
}

bool Announcer::listening()
{
    return QAccessible::isActive();
}

void Announcer::say(const QString &sentence)
{
    if (!QAccessible::isActive())
        return;
    // Set before the event goes out: before Qt 6.8 the event carries no text, so the sentence
    // travels only as this name.
    setAccessibleName(sentence);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(this, sentence);
    announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
    QAccessible::updateAccessibility(&announcement);
#else
    // The notification "appears" to the screen reader, though the widget
    // itself stays hidden.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}
