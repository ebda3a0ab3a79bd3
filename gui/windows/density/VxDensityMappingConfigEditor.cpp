/*
 * Lets the user pick a starting configuration and a method, edit the grid and, for Poisson, the
 * neighbour rank, then reads these back as a VxDensityMappingConfig. Choosing a stored
 * configuration runs setConfig, which goes through methodActivated to select the method and show
 * the matching sub-editor, and then loads the grid. Bounding-box changes from the grid editor are
 * forwarded unchanged through this widget's own signal.
 */
#include "gui/windows/density/VxDensityMappingConfigEditor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "gui/windows/density/VxDensityMappingConfigEditorKdTree.h"
#include "gui/windows/density/VxDensityMappingConfigEditorKernel.h"
#include "gui/windows/density/VxDensityMappingGridEditor.h"

namespace voxira {

VxDensityMappingConfigEditor::VxDensityMappingConfigEditor(QWidget* parent)
    : QWidget(parent), configs(new QComboBox), methods(new QComboBox),
      grid(new VxDensityMappingGridEditor), kernel(new VxDensityMappingConfigEditorKernel),
      kdTree(new VxDensityMappingConfigEditorKdTree)
{
    registerDensityMappingConfigType();
    // The first entry holds a default record, so choosing index 0 restores the defaults.
    configs->addItem(QStringLiteral("Default"), QVariant::fromValue(VxDensityMappingConfig()));
    // Item order follows the Method enum, so the combo index is the method value that getConfig
    // stores.
    methods->addItems(
        {QStringLiteral("Histogram"), QStringLiteral("Kernel"), QStringLiteral("Poisson")});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    auto addRow = [layout](const QString& caption, QWidget* control) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(caption));
        row->addWidget(control, 1);
        layout->addLayout(row);
    };
    addRow(QStringLiteral("Configure as"), configs);
    addRow(QStringLiteral("Method"), methods);
    layout->addWidget(grid);
    layout->addWidget(kernel);
    layout->addWidget(kdTree);
    // The initial Histogram method uses neither sub-editor.
    kernel->hide();
    kdTree->hide();

    connect(configs, &QComboBox::activated, this,
            &VxDensityMappingConfigEditor::existingConfigActivated);
    connect(methods, &QComboBox::activated, this, &VxDensityMappingConfigEditor::methodActivated);
    connect(grid, &VxDensityMappingGridEditor::boundingBoxChanged, this,
            &VxDensityMappingConfigEditor::boundingBoxChanged);
}

VxDensityMappingConfigEditor::~VxDensityMappingConfigEditor() = default;

void VxDensityMappingConfigEditor::addConfig(const VxDensityMappingConfig& config)
{
    configs->addItem(config.getName(), QVariant::fromValue(config));
}

void VxDensityMappingConfigEditor::setBoundingBox(const BoundingBox<float>& box)
{
    grid->setBoundingBox(box);
}

VxDensityMappingConfig VxDensityMappingConfigEditor::getConfig() const
{
    VxDensityMappingConfig config;
    // The combo index doubles as the Method value; k comes from the rank box even when the method
    // is not Poisson.
    config.setMethod(methods->currentIndex());
    config.setGrid(grid->getGrid());
    config.setK(kdTree->getK());
    return config;
}

void VxDensityMappingConfigEditor::setConfig(const VxDensityMappingConfig& config)
{
    // methodActivated also selects the combo entry, so one routine serves both user choice and
    // programmatic loading.
    methodActivated(config.getMethod());
    grid->setGrid(config.getGrid());
}

void VxDensityMappingConfigEditor::methodActivated(int index)
{
    // Needed when called from setConfig; on user activation the index is already current.
    methods->setCurrentIndex(index);
    kernel->hide();
    kdTree->hide();
    // Histogram, or any other index, leaves both sub-editors hidden.
    if (index == VxDensityMappingConfig::Kernel)
        kernel->show();
    else if (index == VxDensityMappingConfig::Poisson)
        kdTree->show();
}

void VxDensityMappingConfigEditor::existingConfigActivated(int index)
{
    const QVariant data = configs->itemData(index, Qt::UserRole);
    // An entry that holds no record of this type falls back to the defaults instead of an empty
    // value.
    setConfig(data.metaType() == QMetaType::fromType<VxDensityMappingConfig>()
                  ? data.value<VxDensityMappingConfig>()
                  : VxDensityMappingConfig());
}

} // namespace voxira
