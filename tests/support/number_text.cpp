#include "tests/support/number_text.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// strtod and strtol skip leading white space; a number on a command line has
// none.
bool StartsANumber(const char* text)
{
    return text != nullptr && *text != '\0' && std::isspace(static_cast<unsigned char>(*text)) == 0;
}

}  // namespace

bool ReadNumber(const char* text, double& value)
{
    if (!StartsANumber(text))
        return false;
    char* end = nullptr;
    errno = 0;
    const double number = std::strtod(text, &end);
    // ERANGE: too large, or too small to hold; "inf" and "nan" are no seconds
    // or rates either.
    if (*end != '\0' || errno == ERANGE || !std::isfinite(number))
        return false;
    value = number;
    return true;
}

bool ReadNumber(const char* text, int& value)
{
    if (!StartsANumber(text))
        return false;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (*end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}
