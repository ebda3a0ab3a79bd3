/*
 * Holds the input and output directories, recent files and an open-stack dialog size in one
 * function-local static struct that every getter and setter shares. load() fills it from
 * QSettings, falling back to the home directory and a 400 by 300 size. save() writes the
 * directories back as absolute paths. Getters return references, so callers can change values in
 * place before save().
 */
#include "gui/shell/VxSettings.h"

#include <QSettings>

namespace voxira {

namespace {

struct DirectorySettings {
    // A QDir made from an empty string refers to the working directory until load() runs.
    QDir inputDirectory{QString()};
    QDir outputDirectory{QString()};
    QStringList recentFiles;
    QSize openStackDialogSize;
};

DirectorySettings& settings()
{
    static DirectorySettings values;
    return values;
}

const char* const InputDirectoryKey = "inputDirectory";
const char* const OutputDirectoryKey = "outputDirectory";
const char* const RecentFilesKey = "recentFiles";
const char* const OpenStackDialogSizeKey = "openStackDialogSize";

} // namespace

void VxSettings::load()
{
    DirectorySettings& s = settings();
    QSettings store;
    const QString home = QDir::home().absolutePath();
    s.inputDirectory.setPath(store.value(InputDirectoryKey, home).toString());
    s.outputDirectory.setPath(store.value(OutputDirectoryKey, home).toString());
    // A missing key gives an empty list.
    s.recentFiles = store.value(RecentFilesKey).toStringList();
    s.openStackDialogSize = store.value(OpenStackDialogSizeKey, QSize(400, 300)).toSize();
}

void VxSettings::save()
{
    const DirectorySettings& s = settings();
    QSettings store;
    store.setValue(InputDirectoryKey, s.inputDirectory.absolutePath());
    store.setValue(OutputDirectoryKey, s.outputDirectory.absolutePath());
    store.setValue(RecentFilesKey, s.recentFiles);
    store.setValue(OpenStackDialogSizeKey, s.openStackDialogSize);
}

QDir& VxSettings::getInputDirectory()
{
    return settings().inputDirectory;
}

void VxSettings::setInputDirectory(const QDir& directory)
{
    settings().inputDirectory = directory;
}

QDir& VxSettings::getOutputDirectory()
{
    return settings().outputDirectory;
}

void VxSettings::setOutputDirectory(const QDir& directory)
{
    settings().outputDirectory = directory;
}

QStringList& VxSettings::getRecentFiles()
{
    return settings().recentFiles;
}

void VxSettings::addRecentFile(const QString& fileName)
{
    QStringList& files = settings().recentFiles;
    // A file already in the list keeps its position and does not move to the front. The comparison
    // is case-sensitive, so a path with different casing counts as a new file.
    if (files.contains(fileName, Qt::CaseSensitive)) return;
    files.prepend(fileName);
    // Only one entry is dropped per call: the oldest one, now pushed past the limit.
    if (files.size() > maxNumRecentFiles) files.removeLast();
}

QSize& VxSettings::getOpenStackDialogSize()
{
    return settings().openStackDialogSize;
}

void VxSettings::setOpenStackDialogSize(const QSize& size)
{
    settings().openStackDialogSize = size;
}

} // namespace voxira
