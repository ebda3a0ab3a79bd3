/*
 * Wraps the structure table in a group box with a button that asks for the resampling errors of
 * the selected structures, and relays the table's edit signals under the panel's own names. The
 * panel's own logic only sets the button's enabled state. The button is on while at least one
 * selected structure has a negative, that is not yet computed, error. Accepted width or height
 * edits turn it on, and a requested error turns it off.
 */
#include "gui/windows/fusion/VxFusionConfigDialogStructurePanel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/windows/fusion/VxFusionStructureTable.h"

namespace voxira {

VxFusionConfigDialogStructurePanel::VxFusionConfigDialogStructurePanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Reference structures and resampling"), parent),
      table_(new VxFusionStructureTable(this)),
      errorButton_(new QPushButton(QStringLiteral("Compute resampling error"), this))
{
    // Starts disabled because the table is empty and nothing is selected.
    errorButton_->setEnabled(false);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(errorButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addLayout(buttonRow);

    connect(table_, &QTableWidget::itemSelectionChanged, this,
            &VxFusionConfigDialogStructurePanel::selectedStructuresChange);
    // Direct connections run the panel's slots inside the table's cellChange, so each forwarded
    // signal leaves before the table's edit handler returns.
    connect(table_, &VxFusionStructureTable::referenceFlagChanged, this,
            &VxFusionConfigDialogStructurePanel::referenceFlagChanged, Qt::DirectConnection);
    connect(table_, &VxFusionStructureTable::resamplingValuesChanged, this,
            &VxFusionConfigDialogStructurePanel::resamplingValuesChange, Qt::DirectConnection);
    connect(table_, &VxFusionStructureTable::resamplingErrorChanged, this,
            &VxFusionConfigDialogStructurePanel::resamplingErrorChange, Qt::DirectConnection);
    connect(errorButton_, &QPushButton::clicked, this,
            &VxFusionConfigDialogStructurePanel::errorButtonClicked);
}

void VxFusionConfigDialogStructurePanel::clear()
{
    table_->clearContents();
    table_->setRowCount(0);
    // With no rows there is no selection, so this turns the button off.
    selectedStructuresChange();
}

void VxFusionConfigDialogStructurePanel::addStructure(VxFusionSurfaceStructure<float>& structure)
{
    table_->addStructure(structure);
}

std::vector<VxFusionSurfaceStructure<float>*>
VxFusionConfigDialogStructurePanel::getSelectedStructures() const
{
    return table_->getSelectedStructures();
}

void VxFusionConfigDialogStructurePanel::updateStructure(VxFusionSurfaceStructure<float>& structure)
{
    table_->updateStructure(structure);
    // The update may bring in a computed error, which changes whether the button is still needed.
    selectedStructuresChange();
}

void VxFusionConfigDialogStructurePanel::selectedStructuresChange()
{
    bool uncomputed = false;
    for (const VxFusionSurfaceStructure<float>* structure : getSelectedStructures())
        uncomputed = uncomputed || structure->getError() < 0;
    errorButton_->setEnabled(uncomputed);
}

void VxFusionConfigDialogStructurePanel::resamplingValuesChange(
    VxFusionSurfaceStructure<float>& structure)
{
    // The table has just reset this structure's error to -1, so there is an error to compute.
    errorButton_->setEnabled(true);
    emit resamplingValuesChanged(structure);
}

void VxFusionConfigDialogStructurePanel::resamplingErrorChange(
    VxFusionSurfaceStructure<float>& structure)
{
    // Width and height are now to be found for a requested error, so nothing is left for the
    // button to compute.
    errorButton_->setEnabled(false);
    emit resamplingErrorChanged(structure);
}

} // namespace voxira
