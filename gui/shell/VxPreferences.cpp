/*
 * Keeps one process-wide set of preference values in a function-local static struct, starting from
 * the defaults written below. load() overwrites each value from QSettings, and save() writes all
 * five back. The getters read the same struct, so a read before load() sees the defaults.
 */
#include "gui/shell/VxPreferences.h"

#include <QSettings>

#include <algorithm>

namespace voxira {

namespace {

struct Preferences {
    int maxNumBackups = 5;
    bool autoDecimation = false;
    bool enablePanoramaLabels = true;
    int clickTolerance = 10;
    QColor imageCanvasBackgroundColor = QColor(Qt::darkGray);
};

Preferences& preferences()
{
    // Built on first use, so the getters work even when load() has not run.
    static Preferences values;
    return values;
}

const char* const MaxNumBackupsKey = "preferences/maxNumBackups";
const char* const AutoDecimationKey = "preferences/autoDecimation";
const char* const EnablePanoramaLabelsKey = "preferences/enablePanoramaLabels";
const char* const ClickToleranceKey = "preferences/clickTolerance";
const char* const ImageCanvasBackgroundColorKey = "preferences/imageCanvasBackgroundColor";

// More backups than this would make every save copy files for hours.
constexpr int MostBackups = 99;

} // namespace

void VxPreferences::load()
{
    Preferences& p = preferences();
    QSettings store;
    // Each key falls back to the value already in memory. Out-of-range counts are pulled into
    // range: a stored 250 becomes 99 and -3 becomes 0.
    p.maxNumBackups =
        std::clamp(store.value(MaxNumBackupsKey, p.maxNumBackups).toInt(), 0, MostBackups);
    p.autoDecimation = store.value(AutoDecimationKey, p.autoDecimation).toBool();
    p.enablePanoramaLabels = store.value(EnablePanoramaLabelsKey, p.enablePanoramaLabels).toBool();
    p.clickTolerance = store.value(ClickToleranceKey, p.clickTolerance).toInt();
    p.imageCanvasBackgroundColor =
        store.value(ImageCanvasBackgroundColorKey, p.imageCanvasBackgroundColor).value<QColor>();
}

void VxPreferences::save()
{
    const Preferences& p = preferences();
    QSettings store;
    store.setValue(MaxNumBackupsKey, p.maxNumBackups);
    store.setValue(AutoDecimationKey, p.autoDecimation);
    store.setValue(EnablePanoramaLabelsKey, p.enablePanoramaLabels);
    store.setValue(ClickToleranceKey, p.clickTolerance);
    store.setValue(ImageCanvasBackgroundColorKey, p.imageCanvasBackgroundColor);
}

int VxPreferences::getMaxNumBackups()
{
    return preferences().maxNumBackups;
}

bool VxPreferences::getAutoDecimation()
{
    return preferences().autoDecimation;
}

bool VxPreferences::getEnablePanoramaLabels()
{
    return preferences().enablePanoramaLabels;
}

int VxPreferences::getClickTolerance()
{
    return preferences().clickTolerance;
}

// Returns a reference into the shared struct, so a write through it reaches every later reader and
// save().
QColor& VxPreferences::getImageCanvasBackgroundColor()
{
    return preferences().imageCanvasBackgroundColor;
}

} // namespace voxira
