/*
 * Splits text into tokens on any of a set of delimiter characters, and formats ints as decimal
 * text, optionally padded to a width.
 */
#include "core/foundation/Strings.h"

#include <iomanip>
#include <sstream>
#include <string_view>

namespace voxira {

std::vector<std::string> splitString(const std::string& text, const std::string& delimiters)
{
    // Building the view from c_str measures up to the first NUL, which is why text after an
    // embedded NUL is ignored.
    const std::string_view rest(text.c_str());
    const std::string_view separators(delimiters.c_str());
    std::vector<std::string> tokens;
    auto begin = rest.find_first_not_of(separators);
    while (begin != std::string_view::npos) {
        const auto end = rest.find_first_of(separators, begin);
        // A token running to the end is taken by substr with npos. For example, "a,,b" split on
        // "," gives "a" and "b".
        tokens.emplace_back(rest.substr(begin, end == std::string_view::npos ? end : end - begin));
        begin = end == std::string_view::npos ? end : rest.find_first_not_of(separators, end);
    }
    return tokens;
}

std::string toString(int value)
{
    return std::to_string(value);
}

std::string toString(int value, int width, char fill)
{
    std::ostringstream out;
    // setw pads the whole output including the sign, e.g. 42 in width 5 with '0' gives "00042".
    out << std::setw(width) << std::setfill(fill) << value;
    return out.str();
}

} // namespace voxira
