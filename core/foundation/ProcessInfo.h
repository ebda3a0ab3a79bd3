#pragma once

#include <string>

namespace voxira {

// The id of the running process.
int getProcessId();

// Today's local date as "yyyy.mm.dd".
std::string getDate();
// A date in the form of getDate(): year right-aligned in four places, month
// (1 to 12) and day with two digits.
std::string formatDate(int year, int month, int day);

// The date this library was compiled, as "Mmm dd yyyy" (day right-aligned in two places).
std::string getBuildDate();

} // namespace voxira
