#pragma once

#include <ostream>
#include <string>

namespace voxira {

// Console trace on the standard output. Each level of the process-wide trace
// depth indents by "|   "; traceEnter counts the calls of each name.

void traceIndent();
// "ENTER> name [count]", then one level deeper.
void traceEnter(const std::string& name);
// One level up (not below 0), then "LEAVE> name".
void traceLeave(const std::string& name);
// "PRINT> text".
void tracePrint(const std::string& text);
// "EVAL> name = " without a line end; the caller writes the value and ends the line.
std::ostream& traceEval(const std::string& name);
// A warning that oldCall is outdated and newCall replaces it.
void warnObsoleteCall(const std::string& oldCall, const std::string& newCall);

} // namespace voxira
