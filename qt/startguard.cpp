#include "qt/startguard.h"

#include "qt/platform.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace nubo {

namespace {

struct Held {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

QtMessageHandler previous = nullptr;
QList<Held> held;
// As given: the application object takes its own options out of argv.
std::vector<std::string> arguments;

// Through Qt's output, or straight to the handler before the guard where
// Qt is in the middle of its own output and would not format it again.
void passOn(const Held &message, QtMessageHandler handler = nullptr)
{
    const QMessageLogContext context(message.file.constData(), message.line, message.function.constData(),
                                     message.category.constData());
    if (handler)
        handler(message.type, context, message.text);
    else
        qt_message_output(message.type, context, message.text);
}

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
}

[[noreturn]] void endWith(const QString &line)
{
    std::fprintf(stderr, "nubo: %s\n", qPrintable(line));
    std::fflush(stderr);
    std::_Exit(1);
}

// Qt says of each platform plugin it tried that it could not load it "even
// though it was found", after what the plugin itself said; of one that is
// not there, that it could not find it.
void duringStart(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        held.append({type, context.file, context.function, context.category, context.line, text});
        return;
    }
    static const QRegularExpression loaded(QStringLiteral("^Could not load the Qt platform plugin \"([^\"]*)\""));
    QStringList tried, said;
    bool missing = false;
    for (const Held &message : std::as_const(held)) {
        if (message.category != "qt.qpa.plugin") {
            said.append(oneLine(message.text));
        } else if (const QRegularExpressionMatch plugin = loaded.match(message.text); plugin.hasMatch()) {
            const QString display = QString::fromStdString(displayOf(plugin.captured(1).toStdString(), arguments));
            tried.append(said.isEmpty() ? display : display + QStringLiteral(": ") + said.join(QStringLiteral("; ")));
            said.clear();
        } else {
            missing = missing || message.text.startsWith(QLatin1String("Could not find the Qt platform plugin"));
        }
    }
    if (missing || tried.isEmpty()) {
        // Qt's own words, which name the platforms there are.
        for (const Held &message : std::as_const(held))
            passOn(message, previous);
        previous(QtFatalMsg, context, text.trimmed());
        std::fflush(stderr);
        std::_Exit(1);
    }
    endWith(QStringLiteral("cannot open the display to show the window on: ") + tried.join(QStringLiteral("; ")));
}

} // namespace

void guardWindowSystemStart(int argc, char *argv[])
{
    arguments.assign(argv, argv + argc);
    previous = qInstallMessageHandler(duringStart);
}

bool windowSystemStarted()
{
    qInstallMessageHandler(previous);
    const QList<Held> start = std::exchange(held, {});
    if (QGuiApplication::screens().isEmpty()) {
        QStringList said;
        for (const Held &message : start)
            said.append(oneLine(message.text));
        const QString platform = QStringLiteral("no screen to show the window on with the platform \"%1\"")
                                     .arg(QGuiApplication::platformName());
        std::fprintf(stderr, "nubo: %s\n",
                     qPrintable(said.isEmpty() ? platform : platform + QStringLiteral(": ") + said.join(QStringLiteral("; "))));
        return false;
    }
    for (const Held &message : start)
        passOn(message);
    return true;
}

} // namespace nubo
