/*
 * Makes a fresh, uniquely named directory under the system temporary directory, throwing if it
 * can't, and removes it with all its contents when destroyed. Owner permissions are given back
 * first, so a test may take them away. readBytes and writeBytes move whole file contents to and
 * from byte vectors.
 */
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/FileText.h"

namespace voxira::testing {

// A fresh directory under the system's temporary directory, removed with its contents
// (its permissions given back first, for tests that take them away).
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "voxira-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer;
        // on failure the constructor throws and the test never gets a directory.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        // The error_code overloads keep the destructor from throwing. Permissions are restored
        // only on the top directory, not on folders below it.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Names of the entries in the directory, sorted.
    std::vector<std::string> list() const
    {
        std::vector<std::string> names;
        // This throws filesystem_error when the directory can't be read. Iteration order is
        // unspecified, which is why the names are sorted.
        for (const auto& e : std::filesystem::directory_iterator(path_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

using Bytes = std::vector<unsigned char>;

inline Bytes readBytes(const std::string& path)
{
    const std::string text = fileText(path);
    return Bytes(text.begin(), text.end());
}

inline void writeBytes(const std::string& path, const Bytes& bytes)
{
    // Binary mode with trunc writes exactly the given bytes, with no newline translation, over any
    // old content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

} // namespace voxira::testing
