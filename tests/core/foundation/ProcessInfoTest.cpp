/*
 * Checks the process helpers: the process id against getpid, formatDate against fixed dates,
 * getDate against the local date read around the call, and getBuildDate against a month-day-year
 * pattern.
 */
#include "core/foundation/ProcessInfo.h"

#include <gtest/gtest.h>

#include <ctime>
#include <regex>

#include <unistd.h>

using namespace voxira;

TEST(ProcessInfo, ProcessId)
{
    EXPECT_EQ(getProcessId(), static_cast<int>(::getpid()));
}

TEST(ProcessInfo, FormatDate)
{
    // Month and day are zero-padded to two digits, while a year below 1000 is padded with a space,
    // so 999 prints as " 999".
    const struct {
        int year, month, day;
        const char* text;
    } cases[] = {
        {2021, 7, 9, "2021.07.09"},
        {1999, 12, 31, "1999.12.31"},
        {999, 1, 2, " 999.01.02"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDate(c.year, c.month, c.day), c.text);
}

TEST(ProcessInfo, TodayInLocalTime)
{
    auto today = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        return formatDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    };
    // Taking the local date both before and after the call keeps the test correct if midnight
    // passes between them.
    const std::string before = today();
    const std::string date = getDate();
    const std::string after = today();
    EXPECT_TRUE(date == before || date == after) << date;
    EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d{4}\.\d{2}\.\d{2})"))) << date;
}

TEST(ProcessInfo, BuildDateInCompilerForm)
{
    const std::string date = getBuildDate();
    // The day is space-padded, as in the "Mmm dd yyyy" form of the standard __DATE__ macro.
    EXPECT_TRUE(std::regex_match(
        date, std::regex(R"((Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123]\d \d{4})")))
        << date;
}
