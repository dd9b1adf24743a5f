#include "rules/toolkit.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace toolkit {

double textToNumber(std::string_view text)
{
    const auto mismatch = [text] {
        return RuntimeError("Type mismatch: '" + std::string(text) + "' is not a number");
    };
    const char *first = text.data();
    const char *last = text.data() + text.size();
    // One sign at most, then a digit or the decimal point: from_chars alone
    // would also take "inf" and "nan", and takes no plus sign.
    const char *digits = first != last && (*first == '+' || *first == '-') ? first + 1 : first;
    if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.'))
        throw mismatch();
    if (*first == '+')
        ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        throw mismatch();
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
