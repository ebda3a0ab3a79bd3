/*
 * String operations on slash-separated paths, plus a few file-system queries. splitPath breaks a
 * path into components and normalises them, and joinPath writes each component back followed by a
 * slash. normalizePath and getRelativePath are built from those two, so their results are
 * directory texts ending in "/", or empty when no components remain.
 */
#include "core/foundation/Paths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace voxira {

bool fileExists(const std::string& path)
{
    std::ifstream in(path);
    return in.good();
}

bool isSpecialFile(const std::string& path)
{
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable path from throwing; such a path gives
    // false.
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return false;
    return !std::filesystem::is_regular_file(status) && !std::filesystem::is_directory(status);
}

std::string getFileName(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string getBaseName(const std::string& path)
{
    std::string name = getFileName(path);
    const auto dot = name.rfind('.');
    // Erases from the last dot onward: "a.tar.gz" gives "a.tar", and ".bashrc" gives an empty
    // name.
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

std::string getExtension(const std::string& path)
{
    const std::string name = getFileName(path);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string safeFileComponent(const std::string& name)
{
    std::string safe = name;
    std::replace(safe.begin(), safe.end(), '/', '_');
    // Slashes are replaced first, so only the leading character is changed here: "../x" becomes
    // "_._x".
    if (!safe.empty() && safe.front() == '.') safe.front() = '_';
    return safe;
}

std::string getDirectory(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

namespace {

bool isRooted(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

} // namespace

bool isAbsolutePath(const std::string& path)
{
    return isRooted(path) || path.find(":/") != std::string::npos;
}

bool isRelativePath(const std::string& path)
{
    return !isAbsolutePath(path);
}

std::string joinPath(const std::vector<std::string>& components)
{
    std::string joined;
    for (const auto& c : components) {
        joined += c;
        joined += '/';
    }
    return joined;
}

std::vector<std::string> splitPath(const std::string& path)
{
    std::vector<std::string> components;
    // Runs of slashes are skipped, so "//a///b/" gives {"a", "b"}; an empty or all-slash path
    // gives no components.
    std::string::size_type begin = path.find_first_not_of('/');
    while (begin != std::string::npos) {
        const auto end = path.find('/', begin);
        components.push_back(path.substr(begin, end == std::string::npos ? end : end - begin));
        begin = end == std::string::npos ? end : path.find_first_not_of('/', end);
    }
    normalizePathComponents(components);
    return components;
}

void normalizePathComponents(std::vector<std::string>& components)
{
    std::size_t i = 0;
    while (i < components.size()) {
        // A ".." after a real component removes both, and i steps back so the component now before
        // it is checked again. For {"a","b","..","..","c"}, the first pass leaves {"a","..","c"},
        // then {"c"}. Leading ".." have nothing to cancel and stay.
        if (i > 0 && components[i] == ".." && components[i - 1] != "..") {
            components.erase(components.begin() + static_cast<std::ptrdiff_t>(i - 1),
                             components.begin() + static_cast<std::ptrdiff_t>(i + 1));
            --i;
        } else if (components[i] == ".") {
            components.erase(components.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

std::string normalizePath(const std::string& path)
{
    std::vector<std::string> components = splitPath(path);
    normalizePathComponents(components);
    const std::string joined = joinPath(components);
    // "/a/./b" gives "/a/b/", while a relative "a/.." gives the empty string.
    return isRooted(path) ? "/" + joined : joined;
}

std::string getRelativePath(const std::string& base, const std::string& target)
{
    if (isRelativePath(target)) return target;
    // No relative form leads from a relative base, or across roots, to the target.
    if (isRelativePath(base) || isRooted(base) != isRooted(target)) return normalizePath(target);

    const std::vector<std::string> b = splitPath(base);
    const std::vector<std::string> t = splitPath(target);
    // p is the length of the shared leading components. Each remaining base component adds one
    // "../", then the remaining target components follow. Base "/a/b/c" with target "/a/d" gives
    // "../../d/", and equal paths give the empty string.
    std::size_t p = 0;
    while (p < b.size() && p < t.size() && b[p] == t[p])
        ++p;

    std::string relative;
    for (std::size_t k = p; k < b.size(); ++k)
        relative += "../";
    for (std::size_t k = p; k < t.size(); ++k) {
        relative += t[k];
        relative += '/';
    }
    return relative;
}

void addTrailingSlash(std::string& path)
{
    if (!path.empty() && path.back() != '/') path += '/';
}

void makeDirectory(const std::string& path, const std::string&)
{
    if (path.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
}

} // namespace voxira
