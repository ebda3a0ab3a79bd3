#include "core/foundation/Prompts.h"

#include <iostream>

namespace voxira {

namespace {

void writePrompt(const std::string& prompt)
{
    std::cout << "<Input> " << prompt << ": " << std::flush;
}

// Reads one value; on a failed read the stream is made usable again and the
// word that was not a number is skipped, so the next prompt reads fresh input.
template <class T> T readValue(const std::string& prompt)
{
    writePrompt(prompt);
    T value{};
    if (std::cin >> value) return value;
    const bool atEnd = std::cin.eof();
    std::cin.clear();
    if (!atEnd) {
        std::string rejected;
        std::cin >> rejected;
    }
    return T{};
}

} // namespace

std::string inputString(const std::string& prompt)
{
    return readValue<std::string>(prompt);
}

int inputInt(const std::string& prompt)
{
    return readValue<int>(prompt);
}

unsigned int inputUnsigned(const std::string& prompt)
{
    return readValue<unsigned int>(prompt);
}

float inputFloat(const std::string& prompt)
{
    return readValue<float>(prompt);
}

} // namespace voxira
