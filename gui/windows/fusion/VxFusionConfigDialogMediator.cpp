/*
 * Connects the fusion configuration dialog's widgets and keeps their rules. initialize() lists the
 * open stacks and connects the signals. Each change of stack selection rebuilds the structure
 * records from the contour models that all selected stacks share by name, then hands the panel a
 * reference to each record. Reference flags decide whether the strategy panel is enabled.
 * updateOkButton() combines the name, the number of stacks and the strategy into the OK button's
 * state.
 */
#include "gui/windows/fusion/VxFusionConfigDialogMediator.h"

#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <string>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackListWidget.h"
#include "gui/shell/VxStackServer.h"
#include "gui/windows/fusion/VxFusionConfigDialogStructurePanel.h"
#include "gui/windows/fusion/VxFusionStrategyPanel.h"
#include "gui/windows/fusion/VxFusionStructureTable.h"

namespace voxira {

namespace {

// A model of closed contours with at least one of them.
bool isContourModel(const Model& model)
{
    // The && order queries the primitive only after hasPrimitive() confirms there is one.
    return model.getProperties().hasPrimitive() &&
           model.getProperties().getPrimitive() == Primitive::Polygon && model.getNumItems() > 0;
}

int largestItemSize(const Model& model)
{
    // Stays 0 for a model without items; isContourModel already excludes such models from
    // discovery.
    int largest = 0;
    for (int i = 0; i < model.getNumItems(); ++i)
        largest = std::max(largest, model.getItem(i)->getNumVertices());
    return largest;
}

} // namespace

// A structure record with the values its discovery proposed.
struct VxFusionConfigDialogMediator::Discovered {
    // Held by pointer so the record's address stays fixed while the vector grows; the panel rows
    // and restoreDiscovered() rely on that address.
    std::unique_ptr<VxFusionSurfaceStructure<float>> record;
    // Width and height proposed at discovery, kept so restoreDiscovered() can put a record back to
    // them.
    int width;
    int height;
};

VxFusionConfigDialogMediator::VxFusionConfigDialogMediator(QObject* parent) : QObject(parent) {}

VxFusionConfigDialogMediator::~VxFusionConfigDialogMediator() = default;

void VxFusionConfigDialogMediator::initialize()
{
    // The whole default name is selected so that typing replaces it.
    nameEdit_->setText(QStringLiteral("normalization"));
    nameEdit_->selectAll();
    const VxStackServer& server = VxStackServer::instance();
    // Only the stacks open at this moment are listed.
    for (int i = 0; i < server.getNumStacks(); ++i)
        stackList_->addStack(server.getStack(i));

    connect(nameEdit_, &QLineEdit::textChanged, this,
            &VxFusionConfigDialogMediator::updateOkButton);
    connect(stackList_, &VxStackListWidget::selectionChanged, this,
            &VxFusionConfigDialogMediator::selectedStacksChange);
    // The structure signals pass the mediator's own records: direct connections only.
    connect(structurePanel_, &VxFusionConfigDialogStructurePanel::referenceFlagChanged, this,
            &VxFusionConfigDialogMediator::referenceFlagChange, Qt::DirectConnection);
    connect(structurePanel_, &VxFusionConfigDialogStructurePanel::errorButtonClicked, this,
            &VxFusionConfigDialogMediator::computeResamplingErrors);
    connect(structurePanel_, &VxFusionConfigDialogStructurePanel::resamplingValuesChanged, this,
            &VxFusionConfigDialogMediator::resamplingValuesChange, Qt::DirectConnection);
    connect(structurePanel_, &VxFusionConfigDialogStructurePanel::resamplingErrorChanged, this,
            &VxFusionConfigDialogMediator::computeResamplingValuesFromError, Qt::DirectConnection);
    // The pairwise choice and its template stack take part in the OK rule.
    connect(strategyPanel_, &VxFusionStrategyPanel::pairwiseRegistrationToggled, this,
            &VxFusionConfigDialogMediator::updateOkButton);
    connect(strategyPanel_, &VxFusionStrategyPanel::referenceStackChanged, this,
            &VxFusionConfigDialogMediator::updateOkButton);
}

// Copies in discovery order, taken at the time of the call.
std::vector<VxFusionSurfaceStructure<float>> VxFusionConfigDialogMediator::getStructures() const
{
    std::vector<VxFusionSurfaceStructure<float>> copies;
    copies.reserve(structures_.size());
    for (const Discovered& d : structures_)
        copies.push_back(*d.record);
    return copies;
}

void VxFusionConfigDialogMediator::selectedStacksChange()
{
    struct Candidate {
        std::string name;
        int contours;
        int vertices;
    };
    const std::vector<VxStack*> stacks = stackList_->getSelectedStacks();
    std::vector<Candidate> candidates;
    // With fewer than two stacks selected there are no candidates, so the structure panel ends up
    // disabled.
    if (stacks.size() >= 2) {
        const Stack& first = *stacks.front();
        // Candidates start as the contour models of the first selected stack, in its model order.
        for (int i = 0; i < first.getNumModels(); ++i) {
            const Model& model = *first.getModel(i);
            if (isContourModel(model))
                candidates.push_back(
                    {model.getName(), model.getNumItems(), largestItemSize(model)});
        }
        for (std::size_t k = 1; k < stacks.size(); ++k) {
            const Stack& stack = *stacks[k];
            // Walking backwards lets an erase shift only entries already visited.
            for (std::size_t c = candidates.size(); c-- > 0;) {
                Candidate& candidate = candidates[c];
                const int index = stack.getModelIndex(candidate.name);
                // A candidate survives only if every other selected stack has a contour model of
                // the same name. Example: the first stack has A (3 contours, 40 vertices) and B,
                // and the second has only A (5 contours, 30 vertices); B is dropped and A becomes
                // 5 contours, 40 vertices.
                if (index < 0 || !isContourModel(*stack.getModel(index))) {
                    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(c));
                    continue;
                }
                const Model& model = *stack.getModel(index);
                // Each proposal takes the maximum over all stacks: contours give the width, the
                // largest contour's vertex count gives the height.
                candidate.contours = std::max(candidate.contours, model.getNumItems());
                candidate.vertices = std::max(candidate.vertices, largestItemSize(model));
            }
        }
    }

    // The rows go before the records they point to.
    structurePanel_->clear();
    structures_.clear();
    for (const Candidate& candidate : candidates) {
        // Within the limits of typed values: the error computation needs two curves to
        // bracket the level of a contour.
        Discovered d{std::make_unique<VxFusionSurfaceStructure<float>>(),
                     std::max(VxFusionStructureTable::minWidth, candidate.contours),
                     std::max(VxFusionStructureTable::minHeight, candidate.vertices)};
        d.record->setName(candidate.name);
        d.record->setWidth(d.width);
        d.record->setHeight(d.height);
        // An error of -1 marks it as not computed; the error button computes only records whose
        // error is negative.
        d.record->setError(-1);
        d.record->setReferenceFlag(false);
        structures_.push_back(std::move(d));
        // The panel gets a reference to the heap record, which stays valid as the vector
        // reallocates, until the next rebuild clears it.
        structurePanel_->addStructure(*structures_.back().record);
    }
    strategyPanel_->setStacks(stacks);
    structurePanel_->setEnabled(!structures_.empty());
    // No rebuilt structure is a reference.
    strategyPanel_->setEnabled(false);
    updateOkButton();
}

void VxFusionConfigDialogMediator::referenceFlagChange(VxFusionSurfaceStructure<float>&)
{
    // The argument is ignored and every record is scanned, so clearing one flag leaves the panel
    // enabled while another record is still flagged.
    const bool anyReference =
        std::any_of(structures_.begin(), structures_.end(),
                    [](const Discovered& d) { return d.record->getReferenceFlag(); });
    strategyPanel_->setEnabled(anyReference);
    updateOkButton();
}

void VxFusionConfigDialogMediator::resamplingValuesChange(VxFusionSurfaceStructure<float>&) {}

void VxFusionConfigDialogMediator::updateOkButton()
{
    // The rule, step by step: a blank or whitespace-only name fails, and so does an empty
    // selection. Without a reference structure any selection passes. With one, at least two stacks
    // are needed, and registration mode 2 also needs a non-empty template stack. Example: three
    // stacks, registration on, mode 2, no template, so OK stays off.
    const std::size_t numStacks = stackList_->getSelectedStacks().size();
    bool ok;
    if (nameEdit_->text().simplified().isEmpty())
        ok = false;
    else if (numStacks == 0)
        ok = false;
    else if (!strategyPanel_->isEnabled())
        ok = true;
    else if (numStacks < 2)
        ok = false;
    else {
        const VxFusionStrategy strategy = strategyPanel_->getStrategy();
        ok = !strategy.getRegistration() ||
             !(strategy.getRegistrationMode() == 2 && strategy.getTemplateStack().isEmpty());
    }
    okButton_->setEnabled(ok);
}

void VxFusionConfigDialogMediator::restoreDiscovered(VxFusionSurfaceStructure<float>& structure)
{
    // Matching is by address, so only the mediator's own records are restored; a copy from
    // getStructures() matches none.
    for (const Discovered& d : structures_)
        if (d.record.get() == &structure) {
            structure.setWidth(d.width);
            structure.setHeight(d.height);
            structure.setError(-1);
        }
}

QWidget* VxFusionConfigDialogMediator::dialogWidget() const
{
    // The parent given at construction, as a widget for message boxes; null when that parent is no
    // widget.
    return qobject_cast<QWidget*>(parent());
}

} // namespace voxira
