/*
 * Builds a labelled spin box for the Poisson neighbour rank and reports its value through getK.
 */
#include "gui/windows/density/VxDensityMappingConfigEditorKdTree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace voxira {

VxDensityMappingConfigEditorKdTree::VxDensityMappingConfigEditorKdTree(QWidget* parent)
    : QWidget(parent), rank(new QSpinBox)
{
    rank->setSingleStep(1);
    rank->setRange(1, 20);
    // The box opens at 1, while a default record holds k = 10. getConfig reports this box's value,
    // and setConfig never writes to it.
    rank->setValue(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Neighbour rank (k)"));
    label->setBuddy(rank);
    row->addWidget(label);
    row->addWidget(rank, 1);
    layout->addLayout(row);
}

VxDensityMappingConfigEditorKdTree::~VxDensityMappingConfigEditorKdTree() = default;

int VxDensityMappingConfigEditorKdTree::getK() const
{
    return rank->value();
}

} // namespace voxira
