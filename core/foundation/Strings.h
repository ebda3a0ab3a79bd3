#pragma once

#include <string>
#include <vector>

namespace voxira {

// The maximal runs of characters not in `delimiters`, in order; the text is
// read up to its first NUL. No empty tokens.
std::vector<std::string> splitString(const std::string& text, const std::string& delimiters);

// The decimal text of the value.
std::string toString(int value);
// The decimal text right-aligned in at least `width` characters, padded with
// `fill` in front (also in front of a sign: -7 in 4 with '0' is "00-7").
std::string toString(int value, int width, char fill);

} // namespace voxira
