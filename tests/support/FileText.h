#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace voxira::testing {

// The whole file, byte for byte; `whenMissing` where it cannot be opened, so a test comparing
// with an expected text (even an empty one) fails when the file was never written.
inline std::string fileText(const std::filesystem::path& file,
                            const std::string& whenMissing = std::string())
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return whenMissing;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace voxira::testing
