#pragma once

#include <QDir>
#include <QSize>
#include <QString>
#include <QStringList>

namespace voxira {

// The directory settings of the process: where file dialogs start, the recently opened
// stack files and the size of the stack-opening dialogs. Read from the settings store at
// start and written back at exit, in between only in memory.
class VxSettings {
public:
    static constexpr int maxNumRecentFiles = 10;

    // Read and write the four keys, in the store named by the application object.
    static void load();
    static void save();

    static QDir& getInputDirectory();
    static void setInputDirectory(const QDir& directory);
    static QDir& getOutputDirectory();
    static void setOutputDirectory(const QDir& directory);

    // The latest addition first, no two equal.
    static QStringList& getRecentFiles();
    // A listed name keeps its place; a new one goes to the head, pushing out the last
    // entry when the list grows past its longest.
    static void addRecentFile(const QString& fileName);

    static QSize& getOpenStackDialogSize();
    static void setOpenStackDialogSize(const QSize& size);
};

} // namespace voxira
