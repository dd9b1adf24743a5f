#include "qt/identity.h"

#include "qt/accessibility.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>


namespace nubo {

// Both come from the build, which also writes them into the desktop files.
const char *const Version = NUBO_VERSION;
const char *const ApplicationId = NUBO_APPLICATION_ID;

void setIdentity(QApplication &app)
{
    QApplication::setApplicationName(QString::fromLatin1(Name));
    QApplication::setApplicationVersion(QString::fromLatin1(Version));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ApplicationId));
    app.setWindowIcon(icon());
}

void startUp(QApplication &app)
{
    setIdentity(app);
    // The menu bar is the window's own, as designed: a desktop that takes
    // menus over D-Bus would move it out of the window, and asking the
    // session bus whether it does can wait for ever on a bus that never
    // answers. Before any menu bar exists.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // After the application object exists and before any control has an
    // accessible interface, or Qt keeps its own for them.
    accessibility::install();
}

QIcon icon()
{
    // One icon for every window the program builds: Qt caches an icon's
    // pixmaps under the icon's own key, so a fresh icon for each New Game
    // would fill that cache with copies.
    static const QIcon shared = [] {
        // Named as PNG, so that Qt does not probe every image plugin for them.
        QIcon result;
        result.addPixmap(QPixmap(QStringLiteral(":/icons/nubo-16.png"), "PNG"));
        result.addPixmap(QPixmap(QStringLiteral(":/icons/nubo-32.png"), "PNG"));
        return result;
    }();
    return shared;
}

} // namespace nubo
