#pragma once

#include <QString>
#include <QWidget>

// Says a sentence to a screen reader without moving the keyboard focus,
// which stays on the window's buttons. It never shows on the screen. To
// screen readers it is a notification that appears with each sentence: the
// one kind of object that Orca speaks while the focus is elsewhere. Where Qt
// has announcements (6.8 on), it makes one instead.
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget *parent);

    // Whether a screen reader listens at all.
    static bool listening();

    // One sentence at a time: a screen reader may drop the first of two
    // that come together.
    void say(const QString &sentence);
};
