#pragma once

#include <string>

namespace voxira {

// Debugging prompts: write "<Input> prompt: " and read one value from the
// standard input. A failed read gives the empty text or 0.

std::string inputString(const std::string& prompt);
int inputInt(const std::string& prompt);
unsigned int inputUnsigned(const std::string& prompt);
float inputFloat(const std::string& prompt);

} // namespace voxira
