/*
 * Prints nested call traces to std::cout. A single process-wide depth counter drives the
 * indentation, and a per-name counter numbers each call. traceEnter and traceLeave are meant to be
 * paired: traceEnter prints and then deepens the indent, while traceLeave undoes the depth first
 * and then prints at the caller's level.
 */
#include "core/foundation/Trace.h"

#include <iostream>
#include <map>

namespace voxira {

namespace {

// Shared by every trace function; it is not guarded for concurrent use.
unsigned int traceDepth = 0;

std::map<std::string, int>& callCounts()
{
    // A function-local static is constructed on first use.
    static std::map<std::string, int> counts;
    return counts;
}

} // namespace

void traceIndent()
{
    for (unsigned int level = 0; level < traceDepth; ++level)
        std::cout << "|   ";
}

void traceEnter(const std::string& name)
{
    traceIndent();
    // The count is incremented before printing, so a name's first call shows [1].
    const int count = ++callCounts()[name];
    std::cout << "ENTER> " << name << " [" << count << "]" << std::endl;
    // The depth is raised after printing, so the ENTER line sits at the caller's level.
    ++traceDepth;
}

void traceLeave(const std::string& name)
{
    // An unmatched leave leaves the depth at 0 instead of wrapping the unsigned counter.
    if (traceDepth > 0) --traceDepth;
    traceIndent();
    std::cout << "LEAVE> " << name << std::endl;
}

void tracePrint(const std::string& text)
{
    traceIndent();
    std::cout << "PRINT> " << text << std::endl;
}

std::ostream& traceEval(const std::string& name)
{
    traceIndent();
    std::cout << "EVAL> " << name << " = ";
    return std::cout;
}

void warnObsoleteCall(const std::string& oldCall, const std::string& newCall)
{
    traceIndent();
    std::cout << "*** WARNING: Obsolete call to " << oldCall << std::endl;
    std::cout << "***   Replace by call to: " << newCall << std::endl;
}

} // namespace voxira
