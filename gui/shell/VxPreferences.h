#pragma once

#include <QColor>

namespace voxira {

// The five preferences the tools read, with built-in defaults until the store is loaded.
// Read at start and written at exit; nothing changes them while the program runs.
class VxPreferences {
public:
    // A key absent from the store keeps the value in memory. The number of backups is
    // clamped to 0..99 (each save walks all of them).
    static void load();
    static void save();

    static int getMaxNumBackups();
    static bool getAutoDecimation();
    static bool getEnablePanoramaLabels();
    static int getClickTolerance();
    static QColor& getImageCanvasBackgroundColor();
};

} // namespace voxira
