/*
 * Pairs a list of the stack's model names with an item table for the model chosen in that list.
 * Each selection change goes through modelSelectionChange, which looks up the first selected name
 * in the stack and passes that model to the table. setStack and refresh both rebuild the list from
 * the stack's models. refresh also keeps the previous selection by name and position among equal
 * names.
 */
#include "gui/windows/analysis/VxModelItemAnalysisWidget.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>
#include <vector>

#include "core/stack/Model.h"
#include "gui/editing/VxModelListWidget.h"
#include "gui/shell/VxSplitter.h"
#include "gui/windows/analysis/VxModelItemAnalysisTable.h"

namespace voxira {

VxModelItemAnalysisWidget::VxModelItemAnalysisWidget(QWidget* parent)
    : QWidget(parent), modelList_(new VxModelListWidget(nullptr)),
      table_(new VxModelItemAnalysisTable(nullptr))
{
    // Every selection change in the list picks the table's model again.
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
    // Dropping the model keeps the widget from holding a model of the previous stack.
    model_ = nullptr;
    modelList_->removeAllItems();
    if (stack)
        for (int m = 0; m < stack->getNumModels(); ++m)
            modelList_->addItem(QString::fromStdString(stack->getModel(m)->getName()));
    table_->setStack(stack);
}

void VxModelItemAnalysisWidget::refresh()
{
    if (!stack_) return;
    // Each selected entry by its name and its place among the entries of that name.
    std::vector<std::pair<QString, int>> selected;
    for (int row = 0; row < modelList_->count(); ++row) {
        const QListWidgetItem* item = modelList_->item(row);
        if (!item->isSelected()) continue;
        // Counting earlier entries of the same name tells duplicates apart: in the list A, B, A
        // with the last entry selected, the pair is ("A", 1).
        int ordinal = 0;
        for (int r = 0; r < row; ++r)
            if (modelList_->item(r)->text() == item->text()) ++ordinal;
        selected.emplace_back(item->text(), ordinal);
    }
    {
        // Signals are blocked while the list is rebuilt and reselected, so the table is refilled
        // once, by the call below, rather than on every change.
        const QSignalBlocker blocker(modelList_);
        modelList_->removeAllItems();
        for (int m = 0; m < stack_->getNumModels(); ++m)
            modelList_->addItem(QString::fromStdString(stack_->getModel(m)->getName()));
        for (const auto& [name, ordinal] : selected) {
            int seen = 0;
            for (int row = 0; row < modelList_->count(); ++row) {
                QListWidgetItem* item = modelList_->item(row);
                // seen grows only on a name match, because the || stops at the first true test;
                // the entry whose count equals ordinal is selected. If fewer entries of that name
                // remain, none is selected.
                if (item->text() != name || seen++ != ordinal) continue;
                item->setSelected(true);
                break;
            }
        }
    }
    // Called even when the selection is unchanged, so the table shows the model's items as they
    // are now.
    modelSelectionChange();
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
