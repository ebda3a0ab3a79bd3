#include "gui/windows/analysis/VxAnalysisWindowMediator.h"

#include "gui/shell/VxStack.h"
#include "gui/windows/analysis/VxModelAnalysisWidget.h"
#include "gui/windows/analysis/VxModelItemAnalysisWidget.h"
#include "gui/windows/analysis/VxSliceAnalysisTable.h"

namespace voxira {

VxAnalysisWindowMediator::VxAnalysisWindowMediator() : QObject(nullptr) {}

void VxAnalysisWindowMediator::setStack(VxStack* stack)
{
    if (stack)
        connect(stack, &QObject::destroyed, this, &VxAnalysisWindowMediator::stackDestroyed,
                Qt::UniqueConnection);
    if (itemWidget_) itemWidget_->setStack(stack);
    if (sliceTable_) sliceTable_->setStack(stack);
    if (modelWidget_) modelWidget_->setStack(stack);
}

void VxAnalysisWindowMediator::stackDestroyed()
{
    if (itemWidget_) itemWidget_->setStack(nullptr);
}

void VxAnalysisWindowMediator::copySelection()
{
    if (itemWidget_ && itemWidget_->isVisible()) itemWidget_->copySelection();
    if (sliceTable_ && sliceTable_->isVisible()) sliceTable_->copySelection();
    if (modelWidget_ && modelWidget_->isVisible()) modelWidget_->copySelection();
}

void VxAnalysisWindowMediator::saveCurrentSheet()
{
    if (itemWidget_ && itemWidget_->isVisible()) itemWidget_->saveCurrentSheet();
    if (sliceTable_ && sliceTable_->isVisible()) sliceTable_->saveTable();
    if (modelWidget_ && modelWidget_->isVisible()) modelWidget_->saveCurrentSheet();
}

} // namespace voxira
