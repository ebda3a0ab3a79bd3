/*
 * Checks VxSettings and VxPreferences against the application's QSettings store: defaults from an
 * empty store, a round trip through save and load, the recent files list, and how stored
 * preferences are read, clamped or kept. Both classes hold their values in static memory: load
 * copies from the store and save writes back, so each test sets either memory or store and then
 * calls load or save. The fixture clears the store before each test. Afterwards it loads the
 * built-in preference values into memory and resets VxSettings, so the next test starts from the
 * defaults.
 */
#include <gtest/gtest.h>

#include <QSettings>

#include "gui/shell/VxPreferences.h"
#include "gui/shell/VxSettings.h"

using namespace voxira;

namespace {

// Each test starts from an empty store and leaves the built-in preferences in memory.
class SettingsStore : public ::testing::Test {
protected:
    // Clears the default QSettings of the application, the same store the classes read.
    void SetUp() override { QSettings().clear(); }
    // Writes the default preferences, loads them, then clears the store and reloads VxSettings
    // from it empty, so both memory and store end in the default state.
    void TearDown() override
    {
        QSettings store;
        store.clear();
        store.setValue("preferences/maxNumBackups", 5);
        store.setValue("preferences/autoDecimation", false);
        store.setValue("preferences/enablePanoramaLabels", true);
        store.setValue("preferences/clickTolerance", 10);
        store.setValue("preferences/imageCanvasBackgroundColor", QColor(Qt::darkGray));
        // Flushes the values before load reads them.
        store.sync();
        VxPreferences::load();
        store.clear();
        VxSettings::load();
    }
};

// Builds count paths of the form /data/sN.sdf, numbered from first.
QStringList settingsNames(int first, int count)
{
    QStringList names;
    for (int i = first; i < first + count; ++i)
        names << QString("/data/s%1.sdf").arg(i);
    return names;
}

} // namespace

TEST_F(SettingsStore, EmptyStoreGivesTheDefaultsAndARunLeavesAllNineKeys)
{
    VxSettings::load();
    VxPreferences::load();
    // With an empty store, both directories default to the home directory.
    const QString home = QDir::home().absolutePath();
    EXPECT_EQ(VxSettings::getInputDirectory().absolutePath(), home);
    EXPECT_EQ(VxSettings::getOutputDirectory().absolutePath(), home);
    EXPECT_TRUE(VxSettings::getRecentFiles().isEmpty());
    EXPECT_EQ(VxSettings::getOpenStackDialogSize(), QSize(400, 300));
    EXPECT_EQ(VxPreferences::getMaxNumBackups(), 5);
    EXPECT_FALSE(VxPreferences::getAutoDecimation());
    EXPECT_TRUE(VxPreferences::getEnablePanoramaLabels());
    EXPECT_EQ(VxPreferences::getClickTolerance(), 10);
    // Qt::darkGray is 128, 128, 128, the default canvas colour.
    EXPECT_EQ(VxPreferences::getImageCanvasBackgroundColor(), QColor(128, 128, 128));

    VxSettings::save();
    VxPreferences::save();
    QSettings store;
    QStringList keys = store.allKeys();
    keys.sort();
    // A save after an empty load writes every key, nine in all, with the preferences under their
    // own group.
    EXPECT_EQ(keys, QStringList({"inputDirectory", "openStackDialogSize", "outputDirectory",
                                 "preferences/autoDecimation", "preferences/clickTolerance",
                                 "preferences/enablePanoramaLabels",
                                 "preferences/imageCanvasBackgroundColor",
                                 "preferences/maxNumBackups", "recentFiles"}));
    EXPECT_EQ(store.value("inputDirectory").toString(), home);
    EXPECT_EQ(store.value("outputDirectory").toString(), home);
    EXPECT_TRUE(store.value("recentFiles").toStringList().isEmpty());
    EXPECT_EQ(store.value("openStackDialogSize").toSize(), QSize(400, 300));
    EXPECT_EQ(store.value("preferences/maxNumBackups").toInt(), 5);
    EXPECT_EQ(store.value("preferences/imageCanvasBackgroundColor").value<QColor>(),
              QColor(128, 128, 128));
}

TEST_F(SettingsStore, StoredValuesComeBackAfterARestart)
{
    VxSettings::load();
    VxSettings::setInputDirectory(QDir("/tmp"));
    VxSettings::setOutputDirectory(QDir("/var/tmp"));
    // A name with a non-ASCII letter and a space must survive the round trip unchanged.
    VxSettings::addRecentFile("/data/ä b.sdf");
    VxSettings::setOpenStackDialogSize(QSize(640, 480));
    VxSettings::save();
    // Memory is changed after the save, so the load that follows must overwrite it from the store.
    VxSettings::setInputDirectory(QDir("/"));
    // getRecentFiles returns the list itself, so clearing it empties the list in memory.
    VxSettings::getRecentFiles().clear();
    VxSettings::load();
    EXPECT_EQ(VxSettings::getInputDirectory().absolutePath(), "/tmp");
    EXPECT_EQ(VxSettings::getOutputDirectory().absolutePath(), "/var/tmp");
    EXPECT_EQ(VxSettings::getRecentFiles(), QStringList({"/data/ä b.sdf"}));
    EXPECT_EQ(VxSettings::getOpenStackDialogSize(), QSize(640, 480));
}

TEST_F(SettingsStore, RecentFilesKeepTheirPlaceAndHoldAtMostTen)
{
    struct Row {
        const char* name;
        QStringList start;
        QString added;
        QStringList expected;
    };
    const QStringList ten = settingsNames(0, 10);
    const QStringList twelve = settingsNames(0, 12);
    // A listed name keeps its place instead of moving to the front. Matching is case-sensitive.
    // Adding to ten drops the tenth. A list of twelve gets the new name first and loses its last,
    // so it stays at twelve.
    const Row rows[] = {
        {"new name goes first", {"/a", "/b"}, "/c", {"/c", "/a", "/b"}},
        {"listed name keeps its place", {"/a", "/b", "/c"}, "/b", {"/a", "/b", "/c"}},
        {"letter case makes another name", {"/a"}, "/A", {"/A", "/a"}},
        {"eleventh drops the last", ten, "/new", QStringList({"/new"}) + ten.mid(0, 9)},
        {"stored twelve keep their length", twelve, "/new",
         QStringList({"/new"}) + twelve.mid(0, 11)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Assigning through the returned reference sets each row's starting list directly.
        VxSettings::getRecentFiles() = row.start;
        VxSettings::addRecentFile(row.added);
        EXPECT_EQ(VxSettings::getRecentFiles(), row.expected);
    }

    QSettings().setValue("recentFiles", twelve);
    VxSettings::load();
    // Load takes a stored list whole, without cutting it to ten.
    EXPECT_EQ(VxSettings::getRecentFiles(), twelve); // read whole
}

TEST_F(SettingsStore, PreferencesAreReadAsStoredWithTheBackupCountClamped)
{
    struct Row {
        const char* name;
        QVariant backups;
        int expectedBackups;
        QVariant tolerance;
        int expectedTolerance;
    };
    // The backup count is clamped to 0 through 99, the click tolerance is taken as stored even
    // when negative, and a stored non-number reads as 0 for both.
    const Row rows[] = {
        {"ordinary values", 3, 3, 80, 80},
        {"huge backup count", 2147483647, 99, -4, -4},
        {"negative backup count", -3, 0, 0, 0},
        {"not numbers", "many", 0, "far", 0},
    };
    // In each row the other three preferences must also come back exactly as stored.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QSettings store;
        store.setValue("preferences/maxNumBackups", row.backups);
        store.setValue("preferences/clickTolerance", row.tolerance);
        store.setValue("preferences/autoDecimation", true);
        store.setValue("preferences/enablePanoramaLabels", false);
        store.setValue("preferences/imageCanvasBackgroundColor", QColor(10, 20, 30));
        store.sync();
        VxPreferences::load();
        EXPECT_EQ(VxPreferences::getMaxNumBackups(), row.expectedBackups);
        EXPECT_EQ(VxPreferences::getClickTolerance(), row.expectedTolerance);
        EXPECT_TRUE(VxPreferences::getAutoDecimation());
        EXPECT_FALSE(VxPreferences::getEnablePanoramaLabels());
        EXPECT_EQ(VxPreferences::getImageCanvasBackgroundColor(), QColor(10, 20, 30));
    }
}

TEST_F(SettingsStore, AbsentPreferenceKeepsTheValueInMemoryAndAForeignColourIsInvalid)
{
    QSettings store;
    store.setValue("preferences/clickTolerance", 25);
    store.sync();
    VxPreferences::load();
    // The second load finds no tolerance key, so the 25 from the first load stays in memory.
    store.clear();
    // A stored string that is not a colour loads as an invalid QColor.
    store.setValue("preferences/imageCanvasBackgroundColor", "not a colour");
    store.sync();
    VxPreferences::load();
    EXPECT_EQ(VxPreferences::getClickTolerance(), 25);
    EXPECT_FALSE(VxPreferences::getImageCanvasBackgroundColor().isValid());
}
