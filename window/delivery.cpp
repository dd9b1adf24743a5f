#include "window/delivery.h"

#include "rules/toolkit.h"
#include "window/messagebox.h"

#include <QApplication>

#include <cstdio>
#include <string>

namespace toolkit {

namespace {

std::string describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return "an unknown error";
    }
}

} // namespace

void reportAndEnd(std::exception_ptr error) noexcept
{
    const std::string what = describe(error);
    std::fprintf(stderr, "nubo: run-time error: %s\n", what.c_str());
    // A player who started the game from the desktop sees no standard error.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        errorBox("Run-time error: " + what);
    End(1);
}

} // namespace toolkit
