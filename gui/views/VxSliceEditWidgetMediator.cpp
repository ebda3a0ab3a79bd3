/*
 * Drives the slice edit view. It owns the edit actions and the draw, edit, select and convert
 * menus, passes each action to one of the editing delegates, and keeps the actions' enabled states
 * in step with the item selection of the shown slice. initialize must run before setSlice, since
 * it creates the delegates that setSlice, the actions and the menus use. Selection events for the
 * shown slice call updateActions; while a tool suspends the actions, new states are stored and
 * applied when it resumes. A context menu on the canvas is rebuilt from the stack's models each
 * time it opens.
 */
#include "gui/views/VxSliceEditWidgetMediator.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <algorithm>
#include <exception>
#include <memory>

#include "core/foundation/Exception.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/ModelProperties.h"
#include "core/stack/SliceItemSelection.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxMenu.h"
#include "gui/shell/VxPrompter.h"
#include "gui/shell/VxSliceItemSelectionEvent.h"
#include "gui/shell/VxStack.h"
#include "gui/views/VxImageWidget.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"
#include "gui/views/VxSliceEditWidgetMediatorCreationDelegate.h"
#include "gui/views/VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate.h"
#include "gui/views/VxSliceEditWidgetMediatorEditionDelegate.h"
#include "gui/views/VxSliceEditWidgetMediatorFourierDelegate.h"
#include "gui/views/VxSliceEditWidgetMediatorReoriginDelegate.h"
#include "gui/views/VxSliceEditWidgetMediatorResamplingDelegate.h"
#include "gui/views/VxSliceEditWidgetMediatorSelectionDelegate.h"
#include "gui/views/VxSliceEditWidgetMediatorSnakeDelegate.h"
#include "gui/views/VxSliceEditWidgetMediatorSplitDelegate.h"
#include "gui/views/VxSliceEditWidgetMediatorThresholdingDelegate.h"
#include "gui/views/VxSliceEditWidgetStatusBar.h"

namespace voxira {

namespace {

// Entries show the name with "&" doubled and carry it whole as data.
void fillNameMenu(QMenu& menu, QStringList names)
{
    // The list is taken by value and sorted here. An ampersand would mark a mnemonic, so a model
    // named R&D is shown as R&&D while its data keeps R&D.
    menu.clear();
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        QString text = name;
        QAction* action = menu.addAction(text.replace(QLatin1Char('&'), QLatin1String("&&")));
        action->setData(name);
    }
}

QString modelName(const Model& model)
{
    return QString::fromStdString(model.getName());
}

} // namespace

VxSliceEditWidgetMediator::VxSliceEditWidgetMediator(VxImageWidget* widget)
    : VxSliceWidgetMediator(widget), drawMenu_(new QMenu(QStringLiteral("Draw"))),
      manualMenu_(new VxMenu(QStringLiteral("Manual"), drawMenu_)),
      automaticMenu_(new VxMenu(QStringLiteral("Automatic"), drawMenu_)),
      editMenu_(new QMenu(QStringLiteral("Edit"))),
      selectMenu_(new VxMenu(QStringLiteral("Select"), nullptr)),
      convertMenu_(new VxMenu(QStringLiteral("Convert"), nullptr))
{
    // One row per action, in the order of ActionIndex, since the loop below stores row i at
    // editActions_[i]. Only Cancel and Select all start enabled; the rest wait for updateActions.
    const struct {
        const char* text;
        QKeySequence shortcut;
        bool enabled;
    } specs[EditActionCount] = {
        {"Cancel", QKeySequence(Qt::Key_Escape), true},
        {"Delete", QKeySequence(Qt::Key_Delete), false},
        {"Edit points", QKeySequence(Qt::Key_E), false},
        {"Decimate", QKeySequence(), false},
        {"Decimate (Douglas-Peucker)", QKeySequence(), false},
        {"Change origin", QKeySequence(), false},
        {"Resample", QKeySequence(Qt::Key_R), false},
        {"Run Snake", QKeySequence(Qt::Key_S), false},
        {"Smooth (Fourier)", QKeySequence(), false},
        {"Select all", QKeySequence(Qt::CTRL | Qt::Key_A), true},
        {"Split contour", QKeySequence(), false},
        {"Properties...", QKeySequence(), false},
    };
    for (int i = 0; i < EditActionCount; ++i) {
        auto* action = new QAction(QString::fromLatin1(specs[i].text), this);
        action->setShortcut(specs[i].shortcut);
        action->setEnabled(specs[i].enabled);
        editActions_[i] = action;
    }
    // The edit menu holds nine of the twelve actions; Cancel and Select all are reached by
    // shortcut on the canvas, and Delete sits directly in the context menu.
    for (ActionIndex i : {Properties, EditPoints, Decimate, DecimateDouglasPeucker, Resample,
                          SmoothFourier, RunSnake, ChangeOrigin, SplitContour})
        editMenu_->addAction(editActions_[i]);
    drawMenu_->addMenu(manualMenu_);
    drawMenu_->addMenu(automaticMenu_);
    editMenu_->setEnabled(false);
    convertMenu_->setEnabled(false);
}

VxSliceEditWidgetMediator::~VxSliceEditWidgetMediator()
{
    // An active selection delegate is stopped before the menus go. The manual and automatic menus
    // are children of drawMenu_ and go with it; the select and convert menus have no parent, so
    // they are deleted here.
    if (selectionDelegate_ && selectionDelegate_->isActive()) selectionDelegate_->deactivate();
    delete drawMenu_;
    delete editMenu_;
    delete selectMenu_;
    delete convertMenu_;
}

template <typename F> void VxSliceEditWidgetMediator::guarded(F&& command)
{
    // Errors from a command are shown in a critical prompt on the widget rather than leaving the
    // slot; the project's Exception is tried first for its own text, and other exception types
    // still propagate.
    try {
        command();
    } catch (const Exception& e) {
        VxPrompter::critical(getWidget(), QStringLiteral("Error"),
                             QString::fromStdString(e.getWhat()));
    } catch (const std::exception& e) {
        VxPrompter::critical(getWidget(), QStringLiteral("Error"), QString::fromUtf8(e.what()));
    }
}

void VxSliceEditWidgetMediator::initialize()
{
    // These nine actions are added to the canvas so their shortcuts take effect there; Decimate,
    // Douglas-Peucker and Properties are reached only from the menus.
    for (ActionIndex i : {Cancel, Delete, EditPoints, ChangeOrigin, Resample, RunSnake,
                          SmoothFourier, SelectAll, SplitContour})
        getCanvas()->addAction(editActions_[i]);

    selectionDelegate_ = new VxSliceEditWidgetMediatorSelectionDelegate(this);
    creationDelegate_ = new VxSliceEditWidgetMediatorCreationDelegate(this);
    snakeDelegate_ = new VxSliceEditWidgetMediatorSnakeDelegate(this);
    fourierDelegate_ = new VxSliceEditWidgetMediatorFourierDelegate(this);
    reoriginDelegate_ = new VxSliceEditWidgetMediatorReoriginDelegate(this);
    resamplingDelegate_ = new VxSliceEditWidgetMediatorResamplingDelegate(this);
    splitDelegate_ = new VxSliceEditWidgetMediatorSplitDelegate(this);
    douglasPeuckerDelegate_ = new VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate(this);
    thresholdingDelegate_ = new VxSliceEditWidgetMediatorThresholdingDelegate(this);
    editionDelegate_ = new VxSliceEditWidgetMediatorEditionDelegate(this);

    snakeDelegate_->attach(this);

    auto* sel = selectionDelegate_;
    // Connects an action to its command, run through guarded; the command is copied into the slot.
    auto on = [this](ActionIndex index, auto command) {
        connect(editActions_[index], &QAction::triggered, this,
                [this, command] { guarded(command); });
    };
    // Cancel drops the selection and stops the creation, point editing and snake tools.
    on(Cancel, [this, sel] {
        sel->cancelSelection();
        creationDelegate_->cancel();
        editionDelegate_->cancel();
        snakeDelegate_->cancel();
    });
    on(Delete, [sel] { sel->removeSelection(); });
    on(EditPoints, [this] { editionDelegate_->activate(); });
    on(Decimate, [sel] { sel->decimateSelection(); });
    on(DecimateDouglasPeucker, [this] { douglasPeuckerDelegate_->activate(); });
    on(ChangeOrigin, [this] { reoriginDelegate_->activate(); });
    on(Resample, [this] { resamplingDelegate_->activate(); });
    on(RunSnake, [this] { snakeDelegate_->activate(); });
    on(SmoothFourier, [this] { fourierDelegate_->activate(); });
    on(SelectAll, [sel] { sel->selectAllModelItems(); });
    on(SplitContour, [this] { splitDelegate_->activate(); });
    on(Properties, [sel] { sel->editSelectionProperties(); });

    // Starting to draw or to threshold first drops the current selection.
    connect(manualMenu_, &VxMenu::triggered, this, [this, sel](const QString& name) {
        guarded([&] {
            sel->cancelSelection();
            creationDelegate_->activate(name);
        });
    });
    connect(automaticMenu_, &VxMenu::triggered, this, [this, sel](const QString& name) {
        guarded([&] {
            sel->cancelSelection();
            thresholdingDelegate_->activate(name);
        });
    });
    connect(selectMenu_, &VxMenu::triggered, this,
            [this, sel](const QString& name) { guarded([&] { sel->selectModelItems(name); }); });
    connect(convertMenu_, &VxMenu::triggered, this,
            [this, sel](const QString& name) { guarded([&] { sel->convertSelection(name); }); });

    // The base setup runs last, once every delegate and connection exists.
    VxSliceWidgetMediator::initialize();
}

void VxSliceEditWidgetMediator::refresh()
{
    // Paired with setSlice, which activates the delegate again for the next slice.
    if (selectionDelegate_ && selectionDelegate_->isActive()) selectionDelegate_->deactivate();
    VxSliceWidgetMediator::refresh();
}

void VxSliceEditWidgetMediator::setSlice(StackSlice& slice)
{
    // selectionDelegate_ is created in initialize, so this needs initialize to have run.
    if (!selectionDelegate_->isActive()) selectionDelegate_->activate();
    VxSliceWidgetMediator::setSlice(slice);
    // A new slice starts with an empty selection, so the actions are set as for nothing selected.
    SliceItemSelection selection;
    selection.setOwner(&slice);
    updateActions(selection);
}

VxSliceEditWidgetCanvas* VxSliceEditWidgetMediator::getSliceEditCanvas() const
{
    return &dynamic_cast<VxSliceEditWidgetCanvas&>(*getCanvas());
}

VxSliceEditWidgetStatusBar* VxSliceEditWidgetMediator::getSliceEditStatusBar() const
{
    return &dynamic_cast<VxSliceEditWidgetStatusBar&>(*getStatusBar());
}

VxActionHistory& VxSliceEditWidgetMediator::getSliceHistory(StackSlice& slice)
{
    return *dynamic_cast<VxStack&>(*slice.getStack()).getActionHistory();
}

void VxSliceEditWidgetMediator::setModeText(const QString& text)
{
    if (!hasStatusBar()) return;
    // A status bar of another class yields null here, and the text is dropped.
    if (auto* bar = dynamic_cast<VxSliceEditWidgetStatusBar*>(getStatusBar()))
        bar->setModeText(text);
}

void VxSliceEditWidgetMediator::updateActions(const SliceItemSelection& selection)
{
    // For one whole polygon, single, whole and polygon are true and every action set here is on.
    // For two polylines, Delete and Decimate are on, but Edit points, Properties (more than one
    // item) and every polygon action are off. A partly selected polygon keeps Edit points but
    // loses the polygon actions and Douglas-Peucker.
    const bool empty = selection.isEmpty();
    const bool single = selection.getNumItems() == 1;
    const int primitive = selection.getPrimitive();
    const bool whole = single && !selection.isPartial();
    const bool polygon = whole && primitive == Primitive::Polygon;
    editMenu_->setEnabled(!empty);
    // The select menu is offered only while nothing is selected.
    selectMenu_->setEnabled(empty);
    convertMenu_->setEnabled(!empty && selection.hasCommonPrimitive());
    enableAction(Delete, !empty);
    enableAction(Decimate, !empty);
    enableAction(EditPoints, single);
    enableAction(Properties, selection.getNumItems() <= 1 && primitive != Primitive::Polypoint);
    for (ActionIndex i : {RunSnake, SmoothFourier, ChangeOrigin, Resample, SplitContour})
        enableAction(i, polygon);
    enableAction(DecimateDouglasPeucker,
                 whole && (primitive == Primitive::Polygon || primitive == Primitive::Polyline));
}

void VxSliceEditWidgetMediator::enableAction(ActionIndex index, bool enabled)
{
    // While suspended, a new state is only remembered, so a selection change during a tool neither
    // turns an action on early nor is lost on resume.
    if (suspended_ && index != Cancel)
        suspendedStates_[index] = enabled;
    else
        editActions_[index]->setEnabled(enabled);
}

void VxSliceEditWidgetMediator::suspendEditActions(bool suspended)
{
    // A repeated call is ignored: a second suspend would save the all-off states, and resuming
    // would then leave every action off.
    if (suspended == suspended_) return;
    for (int i = 0; i < EditActionCount; ++i) {
        // Cancel is never touched, so a running tool can still be cancelled.
        if (i == Cancel) continue;
        if (suspended) {
            suspendedStates_[i] = editActions_[i]->isEnabled();
            editActions_[i]->setEnabled(false);
        } else {
            editActions_[i]->setEnabled(suspendedStates_[i]);
        }
    }
    suspended_ = suspended;
}

void VxSliceEditWidgetMediator::sliceItemSelectionEvent(VxSliceItemSelectionEvent& event)
{
    const VxSliceWidgetCanvas* canvas = getSliceCanvas();
    // hasSlice is tested first so that getSlice is only asked of a canvas that shows one; events
    // of other slices are ignored.
    if (canvas->hasSlice() && event.getSlice() == &canvas->getSlice())
        updateActions(event.getSelection());
}

bool VxSliceEditWidgetMediator::buildContextMenu(QMenu& popup)
{
    VxSliceWidgetCanvas* canvas = getSliceCanvas();
    // Without a slice no popup is shown, since execContextMenu returns on false.
    if (!canvas->hasSlice()) return false;
    StackSlice& slice = canvas->getSlice();
    SliceItemSelection selection;
    selection.setOwner(&slice);
    const Stack* stack = slice.getStack();
    QStringList all;
    QStringList polygons;
    if (stack) {
        for (int i = 0; i < stack->getNumModels(); ++i) {
            const Model& model = *stack->getModel(i);
            all.append(modelName(model));
            if (model.getProperties().getPrimitive() == Primitive::Polygon)
                polygons.append(modelName(model));
        }
    }
    // The draw submenus are refilled only when the draw menu is enabled: manual lists every model,
    // automatic only polygon models.
    if (drawMenu_->isEnabled()) {
        fillNameMenu(*manualMenu_, all);
        fillNameMenu(*automaticMenu_, polygons);
    }
    if (selectMenu_->isEnabled()) {
        QStringList present;
        for (int i = 0; i < slice.getNumItems(); ++i) {
            const Model* model = slice.getItem(i)->getModel();
            // Each model is listed once, however many of its items the slice holds; items without
            // a model are skipped.
            if (model && !present.contains(modelName(*model))) present.append(modelName(*model));
        }
        fillNameMenu(*selectMenu_, present);
    }
    if (convertMenu_->isEnabled() && stack) {
        fillNameMenu(*convertMenu_, all);
        for (QAction* action : convertMenu_->actions()) {
            const Model* model = nullptr;
            // The entry's data holds the unescaped name, and the first model with that name is
            // used.
            for (int i = 0; i < stack->getNumModels() && !model; ++i)
                if (modelName(*stack->getModel(i)) == action->data().toString())
                    model = stack->getModel(i);
            // An entry is enabled only when its model's primitive equals the selection's, and
            // disabled when no model matches.
            action->setEnabled(model &&
                               model->getProperties().getPrimitive() == selection.getPrimitive());
        }
    }
    // addMenu does not take ownership, so these menus outlive each popup.
    popup.addMenu(drawMenu_);
    popup.addMenu(editMenu_);
    popup.addMenu(selectMenu_);
    popup.addMenu(convertMenu_);
    popup.addAction(editActions_[Delete]);
    for (QAction* action : contextActions_)
        popup.addAction(action);
    return true;
}

void VxSliceEditWidgetMediator::execContextMenu(QContextMenuEvent* event)
{
    // The popup is a child of the canvas and is deleted on return, also when nothing is built.
    auto popup = std::make_unique<QMenu>(getCanvas());
    if (!buildContextMenu(*popup)) return;
    popup->exec(event->globalPos());
}

bool VxSliceEditWidgetMediator::eventFilter(QObject* watched, QEvent* event)
{
    // Context menu requests on a canvas that shows a slice are handled here and consumed; all
    // other events go to the base filter.
    if (watched == getCanvas() && event->type() == QEvent::ContextMenu &&
        getSliceCanvas()->hasSlice()) {
        execContextMenu(static_cast<QContextMenuEvent*>(event));
        return true;
    }
    return VxSliceWidgetMediator::eventFilter(watched, event);
}

} // namespace voxira
