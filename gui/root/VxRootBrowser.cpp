/*
 * Stacks the open stack list above the slice list in a vertical splitter whose divider position is
 * kept in QSettings. The constructor restores the saved state when there is one, and splitterMove
 * writes the state back after each move, so the layout carries over between sessions.
 */
#include "gui/root/VxRootBrowser.h"

#include <QSettings>
#include <QSplitter>
#include <QVBoxLayout>

#include "gui/shell/VxStackListWidget.h"
#include "gui/views/VxSliceListWidget.h"

namespace voxira {

namespace {

const char* const browserSplitterKey = "rootBrowserSplitterSizes";

} // namespace

VxRootBrowser::VxRootBrowser(QWidget* parent)
    : QWidget(parent), sliceList_(new VxSliceListWidget), stackList_(new VxStackListWidget),
      splitter_(new QSplitter(Qt::Vertical, this))
{
    // Neither list can be dragged down to nothing; each keeps at least its minimum size.
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(stackList_);
    splitter_->addWidget(sliceList_);
    // The stored state is applied only when the key exists; otherwise the splitter keeps its
    // default sizes.
    const QSettings settings;
    if (settings.contains(browserSplitterKey))
        splitter_->restoreState(settings.value(browserSplitterKey).toByteArray());
    connect(splitter_, &QSplitter::splitterMoved, this, &VxRootBrowser::splitterMove);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter_);
}

void VxRootBrowser::splitterMove()
{
    // Saved on every move of the divider, not only on exit.
    QSettings().setValue(browserSplitterKey, splitter_->saveState());
}

} // namespace voxira
