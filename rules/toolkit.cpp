#include "rules/toolkit.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace toolkit {

double textToNumber(std::string_view text)
{
    double value = 0;
    const char *first = text.data();
    const char *last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;
    const auto [end, error] = std::from_chars(first, last, value);
    if (first == last || error != std::errc() || end != last)
        throw RuntimeError("Type mismatch: '" + std::string(text) + "' is not a number");
    return value;
}

std::string numberToText(double value)
{
    if (value == 0)
        return "0"; // also for -0
    char buffer[64];
    std::to_chars_result result{};
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    else
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void End(int status)
{
    // Whatever was printed still reaches its reader; nothing else runs.
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace toolkit
