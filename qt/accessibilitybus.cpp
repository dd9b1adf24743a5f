/*
 * Connects to the accessibility bus through the relay, under the name a11y. An address already
 * found at start is used straight away. Otherwise a watcher object stays on the session bus, and a
 * property change or the launcher's arrival makes it question the launcher. It goes on answering
 * these signals until one round yields an address, then does nothing more. On other systems the
 * function is empty.
 */
#include "qt/accessibilitybus.h"

#include "qt/busrelay.h"

#include <QtGui/qtguiglobal.h>

#if defined(Q_OS_LINUX)
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <chrono>
#endif

namespace nubo {

#if defined(Q_OS_LINUX)

namespace {

const QString Launcher = QStringLiteral("org.a11y.Bus"), LauncherPath = QStringLiteral("/org/a11y/bus"),
              Status = QStringLiteral("org.a11y.Status");
// As long as the start-up's questions may take, each.
constexpr int Patience = 3000;

// Asks the launcher as Qt does, and opens the accessibility bus it hands out
// for Qt, once.
class LauncherWatch : public QObject {
    Q_OBJECT

public:
    explicit LauncherWatch(QObject *parent) : QObject(parent) {}

public slots:
    void propertiesChanged(const QString &interface, const QVariantMap &, const QStringList &)
    {
        // The values the signal carries are ignored; check() asks for them afresh.
        if (interface == Status)
            check();
    }

    // Runs on either signal, perhaps many times: a return before done_ is set leaves the next
    // signal to try again. The questions block this thread. With the environment variable unset, a
    // launcher that never replies costs two waits of 3000 ms, one per property, before the round
    // is given up.
    void check()
    {
        if (done_)
            return;
        QDBusConnection session = QDBusConnection::sessionBus();
        const auto ask = [&](const QString &interface, const QString &method, const QVariantList &arguments) {
            QDBusMessage call = QDBusMessage::createMethodCall(Launcher, LauncherPath, interface, method);
            call.setArguments(arguments);
            const QDBusMessage reply = session.call(call, QDBus::Block, Patience);
            // An error or a timeout becomes an invalid QVariant, which later reads as false or as
            // an empty address, so a failed question counts as a no.
            return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0) : QVariant();
        };
        const auto on = [&](const char *property) {
            return ask(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                       {Status, QString::fromLatin1(property)})
                .value<QDBusVariant>()
                .variant()
                .toBool();
        };
        if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") && !on("ScreenReaderEnabled")
            && !on("IsEnabled"))
            return;
        const QString address = ask(Launcher, QStringLiteral("GetAddress"), {}).toString();
        if (address.isEmpty())
            return;
        // This deadline is over by the time Qt connects, so the relay falls back on its minimum of
        // 2 seconds from the connection's arrival.
        const std::string relayed =
            relayTo(address.toStdString(), "accessibility bus", std::chrono::steady_clock::now());
        done_ = true; // Qt takes this connection, or its own way, from now on
        if (!relayed.empty())
            QDBusConnection::connectToBus(QString::fromStdString(relayed), QStringLiteral("a11y"));
    }

private:
    bool done_ = false;
};

} // namespace

void openAccessibilityBusForQt(const RelayedBuses &buses)
{
    if (!buses.accessibility.empty()) {
        QDBusConnection::connectToBus(QString::fromStdString(buses.accessibility), QStringLiteral("a11y"));
        return;
    }
    if (!buses.session || qEnvironmentVariableIsSet("AT_SPI_BUS_ADDRESS"))
        return; // Qt asks no launcher
    // Heard before Qt's accessibility, which subscribes later.
    QDBusConnection session = QDBusConnection::sessionBus();
    auto *watch = new LauncherWatch(QCoreApplication::instance());
    // The slot is looked up by its signature at run time, so this text must change along with the
    // parameters of propertiesChanged.
    session.connect(Launcher, LauncherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("PropertiesChanged"), watch, SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    auto *arrival = new QDBusServiceWatcher(Launcher, session, QDBusServiceWatcher::WatchForRegistration, watch);
    QObject::connect(arrival, &QDBusServiceWatcher::serviceRegistered, watch, &LauncherWatch::check);
}

#else

void openAccessibilityBusForQt(const RelayedBuses &)
{
}

#endif

} // namespace nubo

#if defined(Q_OS_LINUX)
#include "accessibilitybus.moc"
#endif
