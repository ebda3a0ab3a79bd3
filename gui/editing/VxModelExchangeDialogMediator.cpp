/*
 * Runs the transfer dialog: a stack is chosen on each side, and checkStacks refuses the same stack
 * twice or stacks whose slices differ in count or image size. The model lists and arrows are
 * enabled only when both sides hold a stack, and selecting models on one side clears the other and
 * enables the arrow pointing away. A transfer walks the selected names: a name missing from the
 * destination is copied, and a clash asks the action dialog. Copies are plain additions announced
 * by events, while the deletion a replace makes is an undo step of the destination stack.
 */
#include "gui/editing/VxModelExchangeDialogMediator.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <utility>

#include "core/imaging/ImageSource.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/ModelDeletion.h"
#include "gui/editing/VxModelExchangeActionDialog.h"
#include "gui/editing/VxModelExchangeDialog.h"
#include "gui/editing/VxModelListWidget.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxEvents.h"
#include "gui/shell/VxExceptionBox.h"
#include "gui/shell/VxHistoryStep.h"
#include "gui/shell/VxPrompter.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackListWidget.h"
#include "gui/shell/VxStackServer.h"

namespace voxira {

namespace {

// Rows and columns of the slice's image; a slice without an image counts as 0 x 0.
std::pair<int, int> exchangeImageSize(const StackSlice* slice)
{
    // Two image-less slices compare equal, but a slice with an image never matches one without.
    if (!slice->hasImageSource()) return {0, 0};
    const ImageSource& source = slice->getImageSource();
    return {source.getRows(), source.getCols()};
}

QString quotedName(const VxStack* stack)
{
    return QStringLiteral("\"") + QString::fromStdString(stack->getName()) + QStringLiteral("\"");
}

} // namespace

VxModelExchangeDialogMediator::VxModelExchangeDialogMediator(VxModelExchangeDialog* dialog)
    : dialog_(dialog)
{
}

VxModelExchangeDialogMediator::~VxModelExchangeDialogMediator() = default;

void VxModelExchangeDialogMediator::setStackLists(VxStackListWidget* left, VxStackListWidget* right)
{
    leftStackList_ = left;
    rightStackList_ = right;
    // Single selection matches selectStack, which uses only the first selected stack.
    left->setSelectionMode(QAbstractItemView::SingleSelection);
    right->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(left, &VxStackListWidget::selectionChanged, this,
            &VxModelExchangeDialogMediator::stackSelectionChangeLeft);
    connect(right, &VxStackListWidget::selectionChanged, this,
            &VxModelExchangeDialogMediator::stackSelectionChangeRight);
}

void VxModelExchangeDialogMediator::setLabels(QLabel* left, QLabel* right)
{
    leftLabel_ = left;
    rightLabel_ = right;
}

void VxModelExchangeDialogMediator::setModelLists(VxModelListWidget* left, VxModelListWidget* right)
{
    leftModelList_ = left;
    rightModelList_ = right;
    connect(left, &VxModelListWidget::itemSelectionChanged, this,
            &VxModelExchangeDialogMediator::modelSelectionChangeLeft);
    connect(right, &VxModelListWidget::itemSelectionChanged, this,
            &VxModelExchangeDialogMediator::modelSelectionChangeRight);
}

void VxModelExchangeDialogMediator::setTransferButtons(QPushButton* toRight, QPushButton* toLeft)
{
    toRight_ = toRight;
    toLeft_ = toLeft;
    connect(toRight, &QPushButton::clicked, this,
            &VxModelExchangeDialogMediator::processTransferRequest);
    connect(toLeft, &QPushButton::clicked, this,
            &VxModelExchangeDialogMediator::processTransferRequest);
}

void VxModelExchangeDialogMediator::initialise()
{
    const VxStackServer& server = VxStackServer::instance();
    for (int i = 0; i < server.getNumStacks(); ++i) {
        leftStackList_->addStack(server.getStack(i));
        rightStackList_->addStack(server.getStack(i));
    }
    leftStack_ = nullptr;
    rightStack_ = nullptr;
    disableModelLists();
}

void VxModelExchangeDialogMediator::disableModelLists()
{
    leftModelList_->setEnabled(false);
    rightModelList_->setEnabled(false);
    toRight_->setEnabled(false);
    toLeft_->setEnabled(false);
}

void VxModelExchangeDialogMediator::enableModelLists()
{
    leftModelList_->setEnabled(true);
    rightModelList_->setEnabled(true);
    // Enabling also clears both selections, so no arrow is left pointing at an earlier choice.
    leftModelList_->unselectAll();
    rightModelList_->unselectAll();
    toRight_->setEnabled(false);
    toLeft_->setEnabled(false);
}

void VxModelExchangeDialogMediator::warn(const QString& text)
{
    VxPrompter::message(QMessageBox::Warning, dialog_, QCoreApplication::applicationName(), text,
                        QMessageBox::Ok, QMessageBox::NoButton, true);
}

bool VxModelExchangeDialogMediator::checkStacks(VxStack* chosen, VxStack* other)
{
    // A missing side cannot conflict; the check runs again once the other side is chosen.
    if (!chosen || !other) return true;
    // The same stack on both sides is refused without a warning.
    if (chosen == other) return false;
    const QString names = QStringLiteral("Stacks ") + quotedName(chosen) + QStringLiteral(" and ") +
                          quotedName(other);
    // Example: 40 slices against 41 is refused here; with equal counts, slice 3 at 512 x 512
    // against 256 x 256 is refused by the loop below.
    if (chosen->getNumSlices() != other->getNumSlices()) {
        warn(QStringLiteral("Stack size error:\n\n") + names +
             QStringLiteral(" have different sizes"));
        return false;
    }
    for (int i = 0; i < chosen->getNumSlices(); ++i) {
        if (exchangeImageSize(chosen->getSlice(i)) != exchangeImageSize(other->getSlice(i))) {
            warn(QStringLiteral("Image size error.\n\n") + names +
                 QStringLiteral(" have slices with different image sizes"));
            return false;
        }
    }
    return true;
}

void VxModelExchangeDialogMediator::fillModelList(VxModelListWidget* list, const VxStack* stack)
{
    list->removeAllItems();
    if (!stack) return;
    for (int i = 0; i < stack->getNumModels(); ++i)
        list->addItem(QString::fromStdString(stack->getModel(i)->getName()));
}

VxStack* VxModelExchangeDialogMediator::selectStack(VxStackListWidget* stackList, QLabel* label,
                                                    VxModelListWidget* modelList, VxStack* other)
{
    const std::vector<VxStack*> selected = stackList->getSelectedStacks();
    VxStack* chosen = selected.empty() ? nullptr : selected.front();
    label->clear();
    // Label and list are cleared before the checks, so a refused or empty choice leaves this side
    // blank.
    modelList->removeAllItems();
    if (!chosen) return nullptr;
    if (!checkStacks(chosen, other)) {
        stackList->unselectAll();
        return nullptr;
    }
    label->setText(QStringLiteral("Models in ") + QString::fromStdString(chosen->getName()));
    fillModelList(modelList, chosen);
    // The lists are enabled only when the other side already holds a stack; otherwise the caller
    // disables them.
    if (other) enableModelLists();
    return chosen;
}

void VxModelExchangeDialogMediator::stackSelectionChangeLeft()
{
    VxExceptionBox::guard(dialog_, [this] {
        // Cleared first so that if selectStack throws, this side holds no stack rather than the
        // previous one.
        leftStack_ = nullptr;
        leftStack_ = selectStack(leftStackList_, leftLabel_, leftModelList_, rightStack_);
        if (!leftStack_ || !rightStack_) disableModelLists();
    });
}

void VxModelExchangeDialogMediator::stackSelectionChangeRight()
{
    VxExceptionBox::guard(dialog_, [this] {
        rightStack_ = nullptr;
        rightStack_ = selectStack(rightStackList_, rightLabel_, rightModelList_, leftStack_);
        if (!leftStack_ || !rightStack_) disableModelLists();
    });
}

void VxModelExchangeDialogMediator::modelSelectionChangeLeft()
{
    // Clearing the other side keeps only one direction's arrow active at a time.
    rightModelList_->unselectAll();
    if (leftModelList_->selectedItems().isEmpty()) return;
    toRight_->setEnabled(true);
    toLeft_->setEnabled(false);
}

void VxModelExchangeDialogMediator::modelSelectionChangeRight()
{
    leftModelList_->unselectAll();
    if (rightModelList_->selectedItems().isEmpty()) return;
    toLeft_->setEnabled(true);
    toRight_->setEnabled(false);
}

void VxModelExchangeDialogMediator::processTransferRequest()
{
    if (!leftStack_ || !rightStack_) return;
    try {
        // Both arrows share this slot, so sender() tells the direction.
        if (sender() == toRight_)
            transfer(leftModelList_, rightModelList_, leftStack_, rightStack_);
        else if (sender() == toLeft_)
            transfer(rightModelList_, leftModelList_, rightStack_, leftStack_);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // The destination list shows what the stack holds after the failure.
        fillModelList(sender() == toRight_ ? rightModelList_ : leftModelList_,
                      sender() == toRight_ ? rightStack_ : leftStack_);
        VxExceptionBox::show(dialog_, failure);
    }
}

void VxModelExchangeDialogMediator::transfer(VxModelListWidget* sourceList,
                                             VxModelListWidget* destinationList, VxStack* source,
                                             VxStack* destination)
{
    const QStringList names = sourceList->getSelectedNames();
    // action outlives each iteration: once appliedToAll is set, later clashes reuse the first
    // choice without asking.
    int action = 3;
    bool appliedToAll = false;
    for (const QString& name : names) {
        // A name with no model in the source is skipped.
        if (!VxModelListWidget::modelOfName(*source, name)) continue;
        if (!VxModelListWidget::modelOfName(*destination, name)) {
            copyModel(name, source, destination, name);
            destinationList->addItem(name);
            continue;
        }
        if (!appliedToAll) {
            VxModelExchangeActionDialog actionDialog(dialog_);
            actionDialog.setModelName(name);
            actionDialog.exec();
            action = actionDialog.getAction();
            appliedToAll = actionDialog.isAppliedToAll();
        }
        switch (action) {
        case 0:
            // Replace copies only if the old model was deleted; a declined confirmation skips this
            // name. The list keeps its entry because the copy has the same name.
            if (deleteModel(name, destination)) copyModel(name, source, destination, name);
            break;
        case 1: {
            // Duplicate copies under a free name and lists it as a new entry.
            const QString copyName = getCopyName(name, destination);
            copyModel(name, source, destination, copyName);
            destinationList->addItem(copyName);
            break;
        }
        case 2:
            // Append adds items to the existing model, so the destination list is unchanged.
            appendItems(name, source, destination);
            break;
        // 3, from Cancel or a closed dialog, skips this model.
        default:
            break;
        }
    }
}

namespace {

// Copies every item of the source model into the target, on the slice of the same index,
// with private vertices, no selection and no display overrides.
void copyExchangeItems(VxEventClient& sender, const Model& sourceModel, const VxStack& source,
                       Model* target, VxStack& destination)
{
    for (int i = 0; i < sourceModel.getNumItems(); ++i) {
        const ModelItem* item = sourceModel.getItem(i);
        const int index = source.getSliceIndex(item->getSlice());
        // Items whose slice is not in the source stack, or whose index the destination lacks, are
        // left out.
        if (index < 0 || index >= destination.getNumSlices()) continue;
        Vertices<int> vertices(item->getVertices());
        vertices.detach();
        auto* copy = new ModelItem;
        copy->setModel(target);
        copy->setSlice(destination.getSlice(index));
        copy->setVertices(vertices);
        copy->attach();
        // Each copied item is announced on its own, after copyModel's create event for its model.
        VxModelItemCreateEvent event(copy);
        sender.send(event);
    }
}

} // namespace

void VxModelExchangeDialogMediator::copyModel(const QString& name, VxStack* source,
                                              VxStack* destination, const QString& newName)
{
    const Model* sourceModel = VxModelListWidget::modelOfName(*source, name);
    if (!sourceModel) return;
    auto* model = new Model;
    model->setName(newName.toStdString());
    // Only the name comes from newName; both property sets are copied from the source model.
    model->setProperties(sourceModel->getProperties());
    model->setItemProperties(sourceModel->getItemProperties());
    // The model joins the stack and is announced before its items are copied, so item events refer
    // to a model already in the stack.
    destination->addModel(model);
    destination->setModified(true);
    VxModelCreateEvent event(model);
    send(event);
    copyExchangeItems(*this, *sourceModel, *source, model, *destination);
}

void VxModelExchangeDialogMediator::appendItems(const QString& name, VxStack* source,
                                                VxStack* destination)
{
    const Model* sourceModel = VxModelListWidget::modelOfName(*source, name);
    Model* target = VxModelListWidget::modelOfName(*destination, name);
    if (!sourceModel || !target) return;
    copyExchangeItems(*this, *sourceModel, *source, target, *destination);
    destination->setModified(true);
}

bool VxModelExchangeDialogMediator::deleteModel(const QString& name, VxStack* stack)
{
    Model* model = VxModelListWidget::modelOfName(*stack, name);
    // A missing model counts as deleted, so the caller goes ahead with the copy.
    if (!model) return true;
    if (!confirmModelDeletion(dialog_, {model})) return false;
    // The deletion is an undo step of its own; the copy that follows is not part of it.
    VxHistoryStep step(*stack->getActionHistory());
    pushModelDeletion(step, *stack, model);
    stack->setModified(true);
    step.commit();
    return true;
}

QString VxModelExchangeDialogMediator::getCopyName(const QString& name, const VxStack* stack) const
{
    QString copyName = name;
    // Appends " (copy)" until the name is free: "A" becomes "A (copy)", or "A (copy) (copy)" if
    // that exists too.
    do
        copyName += QStringLiteral(" (copy)");
    while (VxModelListWidget::modelOfName(*stack, copyName));
    return copyName;
}

} // namespace voxira
