/*
 * Groups three model tables, one per primitive type, under inner tabs, and forwards the stack and
 * the copy and save actions to them. Each table's type is fixed at construction, before any stack
 * exists. So the tables fill only when setStack hands them one.
 */
#include "gui/windows/analysis/VxModelAnalysisWidget.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "core/stack/ModelProperties.h"
#include "gui/windows/analysis/VxModelAnalysisTable.h"

namespace voxira {

// The tables start without a parent; addTab below reparents them to the tab widget, which then
// owns them.
VxModelAnalysisWidget::VxModelAnalysisWidget(QWidget* parent)
    : QWidget(parent), closedSurfaceTable_(new VxModelAnalysisTable(nullptr)),
      openSurfaceTable_(new VxModelAnalysisTable(nullptr)),
      pointCloudTable_(new VxModelAnalysisTable(nullptr))
{
    closedSurfaceTable_->setType(Primitive::Polygon);
    openSurfaceTable_->setType(Primitive::Polyline);
    pointCloudTable_->setType(Primitive::Polypoint);

    auto* tabs = new QTabWidget(this);
    tabs->addTab(closedSurfaceTable_, QStringLiteral("Closed surfaces"));
    tabs->addTab(openSurfaceTable_, QStringLiteral("Open surfaces"));
    tabs->addTab(pointCloudTable_, QStringLiteral("Point clouds"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
}

void VxModelAnalysisWidget::setStack(VxStack* stack)
{
    closedSurfaceTable_->setStack(stack);
    openSurfaceTable_->setStack(stack);
    pointCloudTable_->setStack(stack);
}

void VxModelAnalysisWidget::copySelection()
{
    // Only the current tab's table is visible, so only that one acts; if the whole page is hidden,
    // no table is visible and nothing happens.
    for (VxModelAnalysisTable* table : {closedSurfaceTable_, openSurfaceTable_, pointCloudTable_})
        if (table->isVisible()) table->copySelection();
}

void VxModelAnalysisWidget::saveCurrentSheet()
{
    for (VxModelAnalysisTable* table : {closedSurfaceTable_, openSurfaceTable_, pointCloudTable_})
        if (table->isVisible()) table->saveTable();
}

} // namespace voxira
