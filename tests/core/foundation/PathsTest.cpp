/*
 * Tests the string helpers in Paths against fixed tables of input and expected output. It then
 * checks fileExists and makeDirectory against a real temporary directory. Forward slashes are the
 * only separators in these cases, and directory results carry a trailing slash. A round-trip test
 * stores a directory relative to a stack file's directory, resolves it and normalises it, and
 * expects the original directory back.
 */
#include "core/foundation/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/TempDir.h"

using namespace voxira;

namespace {

struct TextCase {
    const char* path;
    const char* expected;
};

using Components = std::vector<std::string>;

} // namespace

TEST(Paths, FileName)
{
    // A backslash is not a separator, so "a\\b.tif" comes back whole; a path ending in "/" has an
    // empty file name.
    const TextCase cases[] = {
        {"C:/a/b.tif", "b.tif"},          {"b.tif", "b.tif"}, {"C:/a/", ""},
        {"/data/x y;z.tif", "x y;z.tif"}, {"", ""},           {"a\\b.tif", "a\\b.tif"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getFileName(c.path), c.expected) << c.path;
}

TEST(Paths, BaseName)
{
    // Only the last extension is cut, so "b.tar.gz" gives "b.tar"; a leading dot counts as one, so
    // ".hidden" has an empty base name.
    const TextCase cases[] = {
        {"C:/a.d/b.tar.gz", "b.tar"}, {"C:/a.d/b", "b"}, {".hidden", ""},
        {"data/cell.7.vx", "cell.7"}, {"a.", "a"},       {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getBaseName(c.path), c.expected) << c.path;
}

TEST(Paths, Extension)
{
    // The extension is the text after the last dot of the file name: a dot in a directory such as
    // "a.d" doesn't count, and case is kept.
    const TextCase cases[] = {
        {"b.tar.gz", "gz"},       {"a.", ""}, {"C:/a.d/b", ""}, {"B.TIF", "TIF"},
        {"/x/.hidden", "hidden"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getExtension(c.path), c.expected) << c.path;
}

TEST(Paths, Directory)
{
    // The directory is everything up to and including the last slash, doubled slashes kept; a bare
    // name has none.
    const TextCase cases[] = {
        {"C:/a/b.tif", "C:/a/"},   {"b.tif", ""},   {"/", "/"},
        {"/data/s.sdf", "/data/"}, {"a//b", "a//"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getDirectory(c.path), c.expected) << c.path;
}

TEST(Paths, AbsoluteAndRelative)
{
    // A path counts as absolute when it starts with "/" or contains ":/" anywhere, as "x/y:/z" and
    // ":/" show; a drive letter without a slash, as in "C:data", is not enough.
    const struct {
        const char* path;
        bool absolute;
    } cases[] = {
        {"", false},  {"/usr/data", true}, {"/", true},       {"C:/data", true}, {"x/y:/z", true},
        {":/", true}, {"data", false},     {"./data", false}, {"C:data", false}, {"a:", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isAbsolutePath(c.path), c.absolute) << c.path;
        EXPECT_EQ(isRelativePath(c.path), !c.absolute) << c.path;
    }
}

TEST(Paths, SplitPath)
{
    // Empty and "." components are dropped, ".." cancels the component before it and is kept when
    // nothing precedes it; the root slash is not kept, and "C:" stays an ordinary component.
    const struct {
        const char* path;
        Components expected;
    } cases[] = {
        {"//a//b/", {"a", "b"}},
        {"///", {}},
        {"", {}},
        {"a/../..", {".."}},
        {"a/../../b", {"..", "b"}},
        {"../x", {"..", "x"}},
        {"./a/./b/.", {"a", "b"}},
        {"a/b/../../c", {"c"}},
        {"../../a", {"..", "..", "a"}},
        {"C:/x/../y", {"C:", "y"}},
        {"a b/c;d", {"a b", "c;d"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitPath(c.path), c.expected) << c.path;
}

TEST(Paths, NormalizeComponentsInPlace)
{
    // Works on a list as splitPath leaves it: "a" and "b" are cancelled by two "..", and the third
    // ".." has nothing left to cancel, so it stays.
    Components list{".", "a", "b", "..", ".", "..", "..", "c"};
    normalizePathComponents(list);
    EXPECT_EQ(list, (Components{"..", "c"}));
}

TEST(Paths, JoinPath)
{
    // Every component is followed by a slash, the last included; an empty list gives an empty
    // string.
    EXPECT_EQ(joinPath({"a", "b"}), "a/b/");
    EXPECT_EQ(joinPath({}), "");
}

TEST(Paths, NormalizePathKeepsTheRootOfAnAbsolutePath)
{
    // The leading slash of an absolute path survives, doubled slashes fold into one and a slash
    // follows each component; a path that cancels to nothing gives "".
    const TextCase cases[] = {
        {"a/./b/../c", "a/c/"}, {"/x//y/", "/x/y/"}, {"C:/x/../y", "C:/y/"}, {"", ""}, {"/", "/"},
        {"//a", "/a/"},         {"a/..", ""},        {"../a", "../a/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizePath(c.path), c.expected) << c.path;
}

TEST(Paths, RelativePath)
{
    // Base is read as a directory even without a trailing slash, both sides are normalised before
    // comparing, and the result climbs one "../" per base component not shared with the target.
    const struct {
        const char* base;
        const char* target;
        const char* expected;
    } cases[] = {
        {"C:/data/stacks/", "C:/data/images/", "../images/"},
        {"C:/data/", "C:/data/images/raw/", "images/raw/"},
        {"C:/a/b/", "C:/a/", "../"},
        {"C:/a/b/", "C:/a/b/", ""},
        {"C:/A/", "C:/a/", "../a/"}, // components compare case-sensitively
        {"/data/stacks/", "/data/images/", "../images/"},
        {"/data/", "/data/images/raw/", "images/raw/"},
        {"/data/stacks", "/data/stacks/", ""},
        {"/data/s/./t/../", "/data//s/img", "img/"},
        {"/a/b/c/", "/x/", "../../../x/"},
        // Relative targets come back unchanged, not normalised.
        {"C:/data/", "images/", "images/"},
        {"/data/", "./a/../images", "./a/../images"},
        {"", "", ""},
        // An absolute target that a relative path cannot reach stays absolute.
        {"", "/data/images/", "/data/images/"},
        {"stacks/", "/data//images/", "/data/images/"},
        {"/data/", "C:/images/", "C:/images/"},
        {"C:/data/", "/images/", "/images/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getRelativePath(c.base, c.target), c.expected)
            << "base " << c.base << ", target " << c.target;
}

TEST(Paths, RelativeDirectoryResolvesBackToTheTarget)
{
    // As the stack files use it: directory of the stack file + stored relative text.
    const struct {
        const char* stackFile;
        const char* imageDirectory;
    } cases[] = {
        {"/home/u/stacks/s.sdf", "/home/u/images/"},
        {"/home/u/s.sdf", "/home/u/images/raw/"},
        {"/s.sdf", "/images/"},
        {"s.sdf", "/home/u/images/"},
    };
    for (const auto& c : cases) {
        // getDirectory keeps the trailing slash, so appending the stored relative text gives a
        // usable path; for "s.sdf" the directory is empty and the stored text stays absolute.
        const std::string stackDir = getDirectory(c.stackFile);
        const std::string stored = getRelativePath(stackDir, c.imageDirectory);
        const std::string resolved = isAbsolutePath(stored) ? stored : stackDir + stored;
        EXPECT_EQ(normalizePath(resolved), c.imageDirectory) << c.stackFile;
    }
}

TEST(Paths, AddTrailingSlash)
{
    // Adds a slash only when the last character isn't one; an empty path stays empty rather than
    // becoming the root.
    const TextCase cases[] = {
        {"C:/data", "C:/data/"}, {"C:/data/", "C:/data/"}, {"", ""}, {"/", "/"}, {"a", "a/"},
    };
    for (const auto& c : cases) {
        std::string path = c.path;
        addTrailingSlash(path);
        EXPECT_EQ(path, c.expected) << c.path;
    }
}

namespace {

// A fresh directory per test, removed afterwards.
class PathsOnDisk : public ::testing::Test {
protected:
    // Writes one byte so the file exists with content; the stream closes when it goes out of
    // scope.
    void writeFile(const std::string& path)
    {
        std::ofstream out(path);
        out << "x";
    }
    bool isDirectory(const std::string& path) const { return std::filesystem::is_directory(path); }

    voxira::testing::TempDir dir;
    // Declared after dir, so dir is already built when its path is read here; swapping the two
    // members would read dir before it is constructed.
    const std::string root = dir.path() + "/";
};

} // namespace

TEST_F(PathsOnDisk, FileExistsWhenItCanBeOpenedForReading)
{
    writeFile(root + "a.tif");
    writeFile(root + "name with spaces;and semicolon.tif");
    EXPECT_TRUE(fileExists(root + "a.tif"));
    EXPECT_TRUE(fileExists(root + "name with spaces;and semicolon.tif"));
    // A file under a missing directory reports false, and so does the empty path.
    EXPECT_FALSE(fileExists(root + "missing.tif"));
    EXPECT_FALSE(fileExists(root + "missing/a.tif"));
    EXPECT_FALSE(fileExists(""));

    if (::geteuid() != 0) { // root reads files whatever their mode
        writeFile(root + "unreadable.tif");
        // With every permission bit cleared the file still exists, yet fileExists must report
        // false because it can't be opened for reading.
        std::filesystem::permissions(root + "unreadable.tif", std::filesystem::perms::none);
        EXPECT_FALSE(fileExists(root + "unreadable.tif"));
    }
}

TEST_F(PathsOnDisk, MakeDirectoryTakesTheNameLiterally)
{
    // The names hold spaces, a semicolon, shell substitution, quotes and an option-like "-p", and
    // each must become a directory of exactly that name.
    const std::set<std::string> names{"plain",     "with space", "a; mkdir injected",
                                      "$(echo x)", "quote'\"d",  "-p"};
    for (const std::string& name : names)
        makeDirectory(root + name, "-p");
    std::set<std::string> created;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        EXPECT_TRUE(entry.is_directory()) << entry.path();
        created.insert(entry.path().filename().string());
    }
    // Set equality also means nothing else was created, such as a directory named after a fragment
    // of one of the names.
    EXPECT_EQ(created, names);
}

TEST_F(PathsOnDisk, MakeDirectoryCreatesParentsAndReportsNothing)
{
    // Intermediate directories p and q are created along with r, and the trailing slash is
    // accepted.
    makeDirectory(root + "p/q/r/");
    EXPECT_TRUE(isDirectory(root + "p/q/r"));

    makeDirectory(root + "p"); // exists already
    EXPECT_TRUE(isDirectory(root + "p/q/r"));

    writeFile(root + "file");
    // A regular file of the same name is left as it is, and no error escapes.
    makeDirectory(root + "file");
    EXPECT_FALSE(isDirectory(root + "file"));
    EXPECT_TRUE(fileExists(root + "file"));

    makeDirectory(root + "file/sub");
    // A path through a regular file can't be created; the call returns quietly and nothing
    // appears.
    EXPECT_FALSE(std::filesystem::exists(root + "file/sub"));

    // The empty path must also return without throwing.
    makeDirectory("");
}

TEST(Paths, SafeFileComponent)
{
    // A leading dot and every slash become "_", while other dots are kept: "../x" gives "_._x" and
    // ".." gives "_.".
    const TextCase cases[] = {
        {"cell", "cell"}, {"../x", "_._x"},   {".hidden", "_hidden"},
        {"a/b", "a_b"},   {"a.b.c", "a.b.c"}, {"/", "_"},
        {"", ""},         {"..", "_."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safeFileComponent(c.path), c.expected) << c.path;
}
