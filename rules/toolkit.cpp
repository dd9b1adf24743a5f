#include "rules/toolkit.h"

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace toolkit {

namespace {

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The C library reads and writes numbers with the decimal point of the
// locale in force, which a toolkit may have set from the user's settings;
// captions always use a full stop. These two turn one into the other.
std::string withLocalePoint(std::string_view text)
{
    const char *point = std::localeconv()->decimal_point;
    std::string result;
    for (const char c : text) {
        if (c == '.')
            result += point && *point ? point : ".";
        else
            result += c;
    }
    return result;
}

std::string withFullStop(const char *text)
{
    const char *point = std::localeconv()->decimal_point;
    const std::size_t length = point ? std::strlen(point) : 0;
    std::string result;
    for (const char *c = text; *c;) {
        if (length && std::strncmp(c, point, length) == 0) {
            result += '.';
            c += length;
        } else {
            result += *c++;
        }
    }
    return result;
}

double readLocale(const std::string &text, bool &outOfRange)
{
    errno = 0;
    const double value = std::strtod(text.c_str(), nullptr);
    outOfRange = errno == ERANGE && (std::isinf(value) || value == 0);
    return value;
}

} // namespace

double textToNumber(std::string_view text)
{
    const auto mismatch = [text] {
        return RuntimeError("Type mismatch: '" + std::string(text) + "' is not a number");
    };
    // A decimal number and nothing else: one sign at most, digits with an
    // optional decimal point (at least one digit), an optional exponent. The
    // C library alone would also take blanks, "inf", "nan" and hexadecimal.
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < n && isDigit(text[i]))
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        throw mismatch();
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < n && isDigit(text[i]))
            ++i, ++exponentDigits;
        if (exponentDigits == 0)
            throw mismatch();
    }
    if (i != n)
        throw mismatch();
    bool outOfRange = false;
    const double value = readLocale(withLocalePoint(text), outOfRange);
    if (outOfRange)
        throw mismatch();
    return value;
}

std::string numberToText(double value)
{
    if (value == 0)
        return "0"; // also for -0
    char buffer[64];
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
        return buffer;
    }
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";

    // The fewest significant digits that read back as the very same number.
    std::string scientific;
    for (int precision = 0; precision < 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, value);
        bool outOfRange = false;
        if (readLocale(buffer, outOfRange) == value)
            break;
    }
    scientific = withFullStop(buffer);

    // Those digits and their exponent, written out in full where that is no
    // longer than the scientific form.
    const bool negative = scientific[0] == '-';
    const std::size_t e = scientific.find('e');
    std::string digits;
    for (std::size_t k = negative ? 1 : 0; k < e; ++k)
        if (scientific[k] != '.')
            digits += scientific[k];
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    std::string fixed = negative ? "-" : "";
    if (exponent < 0) {
        fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
        fixed += digits + std::string(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        fixed += digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "."
            + digits.substr(static_cast<std::size_t>(exponent) + 1);
    }
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

void End(int status)
{
    // Whatever was printed still reaches its reader; nothing else runs.
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace toolkit
