#include "gui/windows/analysis/VxModelItemAnalysisWidget.h"

#include <QVBoxLayout>

#include "core/stack/Model.h"
#include "gui/editing/VxModelListWidget.h"
#include "gui/shell/VxSplitter.h"
#include "gui/windows/analysis/VxModelItemAnalysisTable.h"

namespace voxira {

VxModelItemAnalysisWidget::VxModelItemAnalysisWidget(QWidget* parent)
    : QWidget(parent), modelList_(new VxModelListWidget(nullptr)),
      table_(new VxModelItemAnalysisTable(nullptr))
{
    connect(modelList_, &QListWidget::itemSelectionChanged, this,
            &VxModelItemAnalysisWidget::modelSelectionChange);

    auto* splitter = new VxSplitter(this, QStringLiteral("itemAnalysisWidgetSplitter"));
    splitter->setChildrenCollapsible(false);
    splitter->setOrientation(Qt::Horizontal);
    splitter->addWidget(modelList_, 250);
    splitter->addWidget(table_, 850);
    splitter->restoreSizes();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(splitter);
}

void VxModelItemAnalysisWidget::setStack(VxStack* stack)
{
    stack_ = stack;
    model_ = nullptr;
    modelList_->removeAllItems();
    if (stack)
        for (int m = 0; m < stack->getNumModels(); ++m)
            modelList_->addItem(QString::fromStdString(stack->getModel(m)->getName()));
    table_->setStack(stack);
}

void VxModelItemAnalysisWidget::setModel(Model* model)
{
    model_ = model;
    table_->setModel(model);
}

void VxModelItemAnalysisWidget::modelSelectionChange()
{
    const QStringList names = modelList_->getSelectedNames();
    if (!stack_ || names.isEmpty()) {
        setModel(nullptr);
        return;
    }
    setModel(VxModelListWidget::modelOfName(*stack_, names.first()));
}

void VxModelItemAnalysisWidget::copySelection()
{
    table_->copySelection();
}

void VxModelItemAnalysisWidget::saveCurrentSheet()
{
    table_->saveTable();
}

} // namespace voxira
