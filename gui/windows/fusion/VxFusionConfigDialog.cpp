/*
 * Builds the fusion configuration dialog's widgets and layout, hands every widget to a mediator
 * that wires their behaviour, and reads the result back as a configuration. The constructor
 * creates the structure panel, the strategy panel and the OK button disabled. The mediator's
 * initialize() then fills the stack list and connects the signals, and only after that are the
 * splitter sizes and the stored geometry restored. getConfiguration() gathers the name, the
 * selected stacks, the mediator's copies of the structure records and the strategy panel's
 * strategy.
 */
#include "gui/windows/fusion/VxFusionConfigDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "gui/shell/VxSplitter.h"
#include "gui/shell/VxStackListWidget.h"
#include "gui/shell/VxWindowGeometrySettings.h"
#include "gui/windows/fusion/VxFusionConfigDialogMediator.h"
#include "gui/windows/fusion/VxFusionConfigDialogStructurePanel.h"
#include "gui/windows/fusion/VxFusionStrategyPanel.h"

namespace voxira {

// Settings key read here for the stored rectangle and passed to the geometry tracker under the
// same name.
const char* const VxFusionConfigDialog::geometryKey = "fusionConfigDialog/geometry";
const char* const VxFusionConfigDialog::splitterKey = "fusionConfigDialogSplitter";

VxFusionConfigDialog::VxFusionConfigDialog(QWidget* parent) : QDialog(parent)
{
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    nameEdit_ = new QLineEdit(panel);
    // The splitter keeps its sizes under this key; restoreSizes() below reads them once both
    // children are added.
    splitter_ = new VxSplitter(panel, QString::fromLatin1(splitterKey));
    splitter_->setChildrenCollapsible(false);
    stackList_ = new VxStackListWidget(splitter_);
    stackList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    structurePanel_ = new VxFusionConfigDialogStructurePanel(splitter_);
    splitter_->addWidget(stackList_, 150);
    splitter_->addWidget(structurePanel_, 350);
    strategyPanel_ = new VxFusionStrategyPanel(panel);
    // Both panels stay off until the mediator enables them: the structure panel once the selected
    // stacks share a contour structure, the strategy panel once a structure is flagged as
    // reference.
    structurePanel_->setEnabled(false);
    strategyPanel_->setEnabled(false);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Name"), panel));
    nameRow->addWidget(nameEdit_);
    auto* contentRow = new QHBoxLayout;
    contentRow->addWidget(splitter_, 1);
    contentRow->addWidget(strategyPanel_);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addLayout(nameRow);
    panelLayout->addLayout(contentRow);

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    // Each button is fixed at its natural size so the row's stretch, not the buttons, takes up
    // extra width.
    for (QPushButton* button : {okButton_, cancelButton_})
        button->setFixedSize(button->sizeHint());
    // Enabled only by the mediator's updateOkButton(), once the name, the stacks and the strategy
    // meet its rule.
    okButton_->setEnabled(false);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(okButton_);
    buttonRow->addWidget(cancelButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttonRow);

    // The mediator is a child of the dialog but is deleted explicitly in the destructor, before
    // the widgets.
    mediator_ = new VxFusionConfigDialogMediator(this);
    mediator_->setNameEdit(nameEdit_);
    mediator_->setStackList(stackList_);
    mediator_->setStructurePanel(structurePanel_);
    mediator_->setStrategyPanel(strategyPanel_);
    mediator_->setOkButton(okButton_);
    // Must follow every setter, because initialize() uses each widget it was given.
    mediator_->initialize();

    splitter_->restoreSizes();
    setWindowTitle(QStringLiteral("Spatial normalization configuration"));

    // A stored value that is no usable rectangle would give an invisible dialog: ignored.
    const QSettings settings;
    if (settings.contains(QString::fromLatin1(geometryKey))) {
        const QRect geometry = settings.value(QString::fromLatin1(geometryKey)).toRect();
        if (geometry.isValid()) setGeometry(geometry);
    }
    // Tracking is registered under the same key that was just read.
    VxWindowGeometrySettings::trackGeometry(this, QString::fromLatin1(geometryKey));
}

// The mediator goes first: the widgets it listens to may still signal while they are torn down.
VxFusionConfigDialog::~VxFusionConfigDialog()
{
    delete mediator_;
}

void VxFusionConfigDialog::setConfiguration(const VxFusionConfig<float>& configuration)
{
    // The mediator is already connected to textChanged, so setting the name also re-evaluates the
    // OK button.
    nameEdit_->setText(configuration.getName());
    strategyPanel_->setStrategy(configuration.getStrategy());
}

VxFusionConfig<float> VxFusionConfigDialog::getConfiguration() const
{
    VxFusionConfig<float> configuration;
    configuration.setName(nameEdit_->text());
    configuration.setStacks(stackList_->getSelectedStacks());
    // These are copies, so the configuration does not depend on the mediator's records, which are
    // rebuilt on the next selection change.
    configuration.setStructures(mediator_->getStructures());
    VxFusionStrategy strategy = strategyPanel_->getStrategy();
    // Every step needs reference shapes.
    if (!strategyPanel_->isEnabled()) {
        strategy.setAlignment(false);
        strategy.setRegistration(false);
        strategy.setWarping(false);
    }
    configuration.setStrategy(strategy);
    return configuration;
}

} // namespace voxira
