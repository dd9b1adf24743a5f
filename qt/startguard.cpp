#include "qt/startguard.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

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

void duringStart(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fputs("nubo: cannot open the display to show the window on\n", stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    held.append({type, context.file, context.function, context.category, context.line, text});
}

} // namespace

void guardWindowSystemStart()
{
    previous = qInstallMessageHandler(duringStart);
}

void windowSystemStarted()
{
    qInstallMessageHandler(previous);
    for (const Held &message : std::as_const(held)) {
        const QMessageLogContext context(message.file.constData(), message.line, message.function.constData(),
                                         message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    held.clear();
}

} // namespace nubo
