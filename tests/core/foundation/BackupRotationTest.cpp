/*
 * Checks BackupRotation, which keeps numbered copies of a file. The current file is first copied
 * to its "~new" name. Existing backups "~1", "~2" and so on then move up one number, as far as the
 * first gap or the count, and the copy becomes "~1". Each case builds a temporary folder from an
 * Entries map and runs one rotation on "b". It then compares the whole folder afterwards, together
 * with run()'s result, getMessage() and the errno from getError().
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/foundation/BackupRotation.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

namespace voxira {
namespace {

namespace fs = std::filesystem;

// Entry names below the folder ("b", "b~1", ...) and their texts; "<dir>" for a folder.
using Entries = std::map<std::string, std::string>;

void putEntries(const testing::TempDir& dir, const Entries& entries)
{
    // Entries are made in the map's name order. "<dir>" makes an empty folder instead of a file,
    // and files are written in binary so the text is stored byte for byte.
    for (const auto& [name, text] : entries) {
        if (text == "<dir>") {
            fs::create_directory(dir.file(name));
        } else {
            std::ofstream out(dir.file(name), std::ios::binary);
            out << text;
        }
    }
}

Entries readEntries(const testing::TempDir& dir)
{
    Entries entries;
    // Files are read back whole and folders come back as "<dir>", so the result compares directly
    // with a case's after map.
    for (const std::string& name : dir.list()) {
        if (fs::is_directory(dir.file(name))) {
            entries[name] = "<dir>";
            continue;
        }
        std::ifstream in(dir.file(name), std::ios::binary);
        entries[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return entries;
}

// One table row holds the backup count passed to setCount and the folder's entries before and
// after one run.
struct RotationCase {
    const char* name;
    int count;
    Entries before;
    Entries after;
};

// In the gap case b~2 is missing, so only b~1 moves (to b~2) and b~3 keeps "three". In the count
// case the old text of b~3 is lost as b~2 takes its place.
const RotationCase rotationCases[] = {
    {"the first save makes the first backup", 3, {{"b", "now"}}, {{"b", "now"}, {"b~1", "now"}}},
    {"each backup moves up one number",
     3,
     {{"b", "now"}, {"b~1", "one"}, {"b~2", "two"}},
     {{"b", "now"}, {"b~1", "now"}, {"b~2", "one"}, {"b~3", "two"}}},
    {"the backup at the count is replaced",
     3,
     {{"b", "now"}, {"b~1", "one"}, {"b~2", "two"}, {"b~3", "three"}},
     {{"b", "now"}, {"b~1", "now"}, {"b~2", "one"}, {"b~3", "two"}}},
    {"a gap stops the moves above it",
     3,
     {{"b", "now"}, {"b~1", "one"}, {"b~3", "three"}},
     {{"b", "now"}, {"b~1", "now"}, {"b~2", "one"}, {"b~3", "three"}}},
    {"backups above the count stay",
     2,
     {{"b", "now"}, {"b~1", "one"}, {"b~2", "two"}, {"b~5", "five"}},
     {{"b", "now"}, {"b~1", "now"}, {"b~2", "one"}, {"b~5", "five"}}},
    {"a count of one replaces the only backup",
     1,
     {{"b", "now"}, {"b~1", "one"}},
     {{"b", "now"}, {"b~1", "now"}}},
    {"a copy left by an earlier run is made afresh",
     2,
     {{"b", "now"}, {"b~new", "left"}, {"b~1", "one"}},
     {{"b", "now"}, {"b~1", "now"}, {"b~2", "one"}}},
    {"a count of zero keeps none",
     0,
     {{"b", "now"}, {"b~1", "one"}},
     {{"b", "now"}, {"b~1", "one"}}},
    {"no file, no backup", 3, {{"b~1", "one"}}, {{"b~1", "one"}}},
    {"a folder is not backed up", 3, {{"b", "<dir>"}}, {{"b", "<dir>"}}},
};

TEST(BackupRotation, KeepsTheNumberedBackupsInOrder)
{
    for (const RotationCase& c : rotationCases) {
        // SCOPED_TRACE adds the case name to any failure message, and each case gets a new folder
        // so no entry carries over between cases.
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        putEntries(dir, c.before);
        BackupRotation rotation;
        rotation.setFile(dir.file("b"));
        rotation.setCount(c.count);
        // Every row, including those that change nothing, must succeed with an empty message and
        // error 0.
        EXPECT_TRUE(rotation.run());
        EXPECT_EQ(rotation.getMessage(), "");
        EXPECT_EQ(rotation.getError(), 0);
        EXPECT_EQ(readEntries(dir), c.after);
    }
}

TEST(BackupRotation, NamesTheBackupsAfterTheFile)
{
    // Backup names append "~" and the number to the full path as given; the copy name appends
    // "~new".
    EXPECT_EQ(BackupRotation::backupName("/d/a.sdf", 1), "/d/a.sdf~1");
    EXPECT_EQ(BackupRotation::backupName("a", 12), "a~12");
    EXPECT_EQ(BackupRotation::copyName("/d/a.sdf"), "/d/a.sdf~new");
}

// A folder at b~3 cannot be replaced by b~2: the run ends there, nothing has moved and the
// copy is gone.
TEST(BackupRotation, ARenameThatFailsIsReportedWithTheFileAndTheReason)
{
    testing::TempDir dir;
    putEntries(dir, {{"b", "now"}, {"b~1", "one"}, {"b~2", "two"}, {"b~3", "<dir>"}});
    BackupRotation rotation;
    rotation.setFile(dir.file("b"));
    rotation.setCount(3);
    // With b~1 and b~2 present and a count of 3, b~2 must replace b~3, and renaming a file onto a
    // folder fails with EISDIR. The message names the file, the failed step, the source of the
    // rename and the system's error text.
    EXPECT_FALSE(rotation.run());
    EXPECT_EQ(rotation.getMessage(), "Could not keep all backups of " + dir.file("b") +
                                         ": cannot rename " + dir.file("b~2") + ": Is a directory");
    EXPECT_EQ(rotation.getError(), EISDIR);
    EXPECT_EQ(readEntries(dir),
              (Entries{{"b", "now"}, {"b~1", "one"}, {"b~2", "two"}, {"b~3", "<dir>"}}));

    // A later run that succeeds clears the message.
    rotation.setCount(2);
    // With a count of 2 only b~1 moves, onto b~2, so the folder at b~3 is no longer in the way and
    // the same object reports success.
    EXPECT_TRUE(rotation.run());
    EXPECT_EQ(rotation.getMessage(), "");
    EXPECT_EQ(rotation.getError(), 0);
}

// In a folder that cannot be written no copy can be made, so nothing moves.
TEST(BackupRotation, AReadOnlyFolderStopsTheRotationBeforeAnythingMoves)
{
    testing::TempDir dir;
    putEntries(dir, {{"b", "now"}, {"b~1", "one"}});
    // Mode 0555 removes write permission from the folder, so no new entry such as b~new can be
    // created in it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    const std::string file = dir.file("b");
    // The lambda reports through an int: 0 when all checks pass, and 1, 2 or 3 naming the first
    // one that failed, which the EXPECT_EQ below then shows.
    const int result = testing::runUnprivileged([&] {
        BackupRotation rotation;
        rotation.setFile(file);
        rotation.setCount(3);
        if (rotation.run()) return 1;
        if (rotation.getMessage() != "Could not keep all backups of " + file +
                                         ": cannot copy it to " + file + "~new: Permission denied")
            return 2;
        return rotation.getError() == EACCES ? 0 : 3;
    });
    EXPECT_EQ(result, 0);
    ::chmod(dir.path().c_str(), 0700);
    // Write access is given back before the folder is read; b and b~1 must still hold their old
    // texts.
    EXPECT_EQ(readEntries(dir), (Entries{{"b", "now"}, {"b~1", "one"}}));
}

} // namespace
} // namespace voxira
