#pragma once

// What every harness shares: the input goes to a file that the reader opens, and a Voxira
// exception is an accepted answer. Any other exception escapes LLVMFuzzerTestOneInput and
// ends the run as a finding, as does a crash, a sanitizer report, a hang or a large
// allocation (scripts/fuzz.sh sets the limits).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "core/foundation/Exception.h"

namespace voxira::fuzz {

// Writes the input to this process's file with the given extension (the readers look at
// it) and gives its name; the file is removed at exit. It lies in $TMPDIR, else in memory
// (/dev/shm) where there is one, as a disk's latency would bound the executions.
inline const std::string& inputFile(const std::uint8_t* data, std::size_t size,
                                    const char* extension)
{
    static const std::string name = [extension] {
        const char* dir = std::getenv("TMPDIR");
        if (!dir || !*dir) dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(dir) + "/voxira-fuzz-" + std::to_string(::getpid()) + "." + extension;
    }();
    static const bool removeAtExit = [] {
        return std::atexit([] { std::remove(name.c_str()); }) == 0;
    }();
    static_cast<void>(removeAtExit);
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
        std::abort(); // the harness itself failed, not the reader
    return name;
}

// A directory of this process's own (in $TMPDIR, else /dev/shm or /tmp), made on first use
// and removed with what it holds at exit: for inputs that name files beside them.
inline const std::string& scratchDirectory()
{
    static const std::string name = [] {
        const char* dir = std::getenv("TMPDIR");
        if (!dir || !*dir) dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        const std::string path =
            std::string(dir) + "/voxira-fuzz-dir-" + std::to_string(::getpid());
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        if (ec) std::abort();
        return path;
    }();
    static const bool removeAtExit = [] {
        return std::atexit([] {
                   std::error_code ec;
                   std::filesystem::remove_all(name, ec);
               }) == 0;
    }();
    static_cast<void>(removeAtExit);
    return name;
}

// Writes the input to the named file of the scratch directory and gives its path.
inline std::string inputFileNamed(const std::uint8_t* data, std::size_t size, const char* name)
{
    const std::string path = scratchDirectory() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
        std::abort();
    return path;
}

// Runs f, taking a Voxira exception as the reader's answer to a bad file.
template <class F> void acceptVoxiraErrors(F&& f)
{
    try {
        f();
    } catch (const Exception&) {
    }
}

} // namespace voxira::fuzz
