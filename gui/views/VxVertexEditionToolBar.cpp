/*
 * Builds a tool window that stays on top and holds one QToolBar; addAction forwards each action to
 * that tool bar.
 */
#include "gui/views/VxVertexEditionToolBar.h"

#include <QHBoxLayout>
#include <QToolBar>

namespace voxira {

VxVertexEditionToolBar::VxVertexEditionToolBar()
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), toolBar_(new QToolBar(this))
{
    setWindowTitle(tr("Vertex edition tools"));
    auto* layout = new QHBoxLayout(this);
    // No margins or spacing, so the window is just the tool bar.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
}

void VxVertexEditionToolBar::addAction(QAction* action)
{
    toolBar_->addAction(action);
}

} // namespace voxira
