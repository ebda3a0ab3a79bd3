/*
 * Reports the process id and dates: getDate reads the clock, converts it to local time and passes
 * the calendar fields to formatDate for the layout.
 */
#include "core/foundation/ProcessInfo.h"

#include <cstdio>
#include <ctime>

#include <unistd.h>

namespace voxira {

int getProcessId()
{
    return static_cast<int>(::getpid());
}

std::string getDate()
{
    const std::time_t now = std::time(nullptr);
    // localtime_r fills this local struct, not a shared static one.
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, so a tm_mon of 0 becomes month 1.
    return formatDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string formatDate(int year, int month, int day)
{
    char text[48];
    std::snprintf(text, sizeof text, "%4d.%02d.%02d", year, month, day);
    return text;
}

std::string getBuildDate()
{
    return __DATE__;
}

} // namespace voxira
