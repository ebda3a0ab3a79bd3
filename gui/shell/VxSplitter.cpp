/*
 * Persists the splitter's sizes in the default settings store. Each handle move writes saveState()
 * under the key. restoreSizes() reads that state back, or falls back to the default sizes given
 * per widget.
 */
#include "gui/shell/VxSplitter.h"

#include <QSettings>

namespace voxira {

VxSplitter::VxSplitter(QWidget* parent, const QString& settingsKey)
    : QSplitter(parent), settingsKey_(settingsKey)
{
    connect(this, &QSplitter::splitterMoved, this, &VxSplitter::splitterMove);
}

void VxSplitter::addWidget(QWidget* widget, int defaultSize)
{
    QSplitter::addWidget(widget);
    // Kept in widget order so setSizes() can take the list as it is.
    defaultSizes_.append(defaultSize);
}

void VxSplitter::restoreSizes()
{
    const QSettings settings;
    if (settings.contains(settingsKey_))
        restoreState(settings.value(settingsKey_).toByteArray());
    else if (!defaultSizes_.isEmpty())
        setSizes(defaultSizes_);
}

void VxSplitter::splitterMove()
{
    QSettings settings;
    settings.setValue(settingsKey_, saveState());
}

} // namespace voxira
