/*
 * Ties the root window's menus, tool bar, lists, panorama, slice editor and overview to the stack
 * server, keeping one current stack and one current slice. Each command is a QAction made in the
 * constructor and run through VxExceptionBox::guard; choices in the lists or panorama go to
 * setStack and setSlice, which push the choice to every view and then recompute which actions are
 * enabled. Stack events (open, close, rename, modify, slice insertion or deletion, annotation,
 * lock) arrive through the handler methods and keep views and actions in step. The setters must
 * run before initialise, because updateActions and initialise dereference the members they store.
 */
#include "gui/root/VxRootMediator.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QToolBar>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/stack/StackSlice.h"
#include "gui/editing/VxModelDialog.h"
#include "gui/editing/VxModelExchangeDialog.h"
#include "gui/editing/VxModelFilterDialog.h"
#include "gui/editing/VxSlicePropertiesDialog.h"
#include "gui/editing/VxStackAnnotationDialog.h"
#include "gui/editing/VxStackPropertiesDialog.h"
#include "gui/root/VxRootStatusBar.h"
#include "gui/root/VxRootWindow.h"
#include "gui/root/VxStackIO.h"
#include "gui/shell/BlackWhiteDoubleSlider.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxExceptionBox.h"
#include "gui/shell/VxHistoryStep.h"
#include "gui/shell/VxMenu.h"
#include "gui/shell/VxSettings.h"
#include "gui/shell/VxSliceAnnotationEvent.h"
#include "gui/shell/VxSliceInsertionDeletionAction.h"
#include "gui/shell/VxSliceItemSelectionEvent.h"
#include "gui/shell/VxSliceLockEvent.h"
#include "gui/shell/VxSliceNameEvent.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackCloseEvent.h"
#include "gui/shell/VxStackFileNameEvent.h"
#include "gui/shell/VxStackListWidget.h"
#include "gui/shell/VxStackModifyEvent.h"
#include "gui/shell/VxStackNameEvent.h"
#include "gui/shell/VxStackOpenEvent.h"
#include "gui/shell/VxStackServer.h"
#include "gui/shell/WaitCursor.h"
#include "gui/views/VxOverviewWidget.h"
#include "gui/views/VxPanorama.h"
#include "gui/views/VxRootSliceEditWidget.h"
#include "gui/views/VxSliceEditWidgetMediator.h"
#include "gui/views/VxSliceEditWidgetStatusBar.h"
#include "gui/views/VxSliceListWidget.h"
#include "gui/windows/analysis/VxAnalysisWindow.h"
#include "gui/windows/fusion/VxFusionWindow.h"
#include "gui/windows/registration/VxRegistrationWindow.h"
#include "gui/windows/rendering/VxRenderingWindow.h"
#include "gui/windows/spots/VxSpotExtractionProcess.h"

namespace voxira {

namespace {

// The two pictures of the annotate actions: there is an annotation to read, or none.
const char* const annotatedIcon = ":/icons/root-annotated.xpm";
const char* const notAnnotatedIcon = ":/icons/root-not-annotated.xpm";

// The open stack holding this slice; null when no open stack holds it. Only addresses are
// compared, so a pointer to a slice that is gone is safe to look up.
VxStack* openStackHolding(const StackSlice* slice)
{
    // A linear search over every open stack; the first stack whose getSliceIndex finds the slice
    // is returned.
    const VxStackServer& server = VxStackServer::instance();
    for (int i = 0; i < server.getNumStacks(); ++i)
        if (server.getStack(i)->getSliceIndex(slice) >= 0) return server.getStack(i);
    return nullptr;
}

bool isOpen(const VxStack* stack)
{
    return VxStackServer::instance().indexOf(stack) >= 0;
}

QIcon annotationIcon(bool annotated)
{
    return QIcon(QString::fromUtf8(annotated ? annotatedIcon : notAnnotatedIcon));
}

// The one stack (slice) selected in a list, provided it is still open (still in an open
// stack); null otherwise.
VxStack* singleOpenStack(const std::vector<VxStack*>& stacks)
{
    // The size test comes first, so front() is never read from an empty selection; a selection of
    // two or more also gives null.
    return stacks.size() == 1 && isOpen(stacks.front()) ? stacks.front() : nullptr;
}

StackSlice* singleOpenSlice(const std::vector<StackSlice*>& slices)
{
    return slices.size() == 1 && openStackHolding(slices.front()) ? slices.front() : nullptr;
}

} // namespace

VxRootMediator::VxRootMediator(VxRootWindow* window)
    : window_(window), overview_(new VxOverviewWidget)
{
    // Each addAction stores the new QAction in actions_ under its Action value, and all later code
    // reaches the action through that value; the returned pointer lets a shortcut be chained on.
    addAction(NewWindow, "New window");
    addAction(CloseWindow, "Close window")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    addAction(Quit, "Quit")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    addAction(NewStack, "New stack", ":/icons/root-new-stack.xpm")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    addAction(NewStackFromFile, "New stack from file");
    addAction(OpenStack, "Open stack", ":/icons/root-open-stack.xpm")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    addAction(SaveStack, "Save stack", ":/icons/root-save-stack.xpm")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addAction(SaveStackAs, "Save stack as...");
    addAction(CloseStack, "Close stack", ":/icons/root-close-stack.xpm")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    addAction(CloseAll, "Close all");
    addAction(ShowPanorama, "Display stack panorama", ":/icons/root-panorama.xpm");
    addAction(ShowSingleSlice, "Display single slice", ":/icons/root-single-slice.xpm");
    addAction(ShowOverview, "Display overview", ":/icons/root-overview.xpm")
        ->setShortcut(QKeySequence(Qt::Key_V));
    addAction(FirstSlice, "Select first slice", ":/icons/root-first-slice.xpm");
    addAction(LastSlice, "Select last slice", ":/icons/root-last-slice.xpm");
    addAction(NextSlice, "Select next slice", ":/icons/root-next-slice.xpm");
    addAction(PreviousSlice, "Select previous slice", ":/icons/root-previous-slice.xpm");
    addAction(Undo, "Undo", ":/icons/root-undo.xpm")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    addAction(Redo, "Redo", ":/icons/root-redo.xpm")
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    addAction(EditModels, "Edit models...");
    addAction(StackProperties, "Stack properties...");
    addAction(SliceProperties, "Slice properties...");
    // Both annotate actions start with the picture for no annotation; updateActions swaps in the
    // right one once a stack or slice is current.
    addAction(AnnotateStack, "Annotate stack...", notAnnotatedIcon);
    addAction(AnnotateSlice, "Annotate slice...", notAnnotatedIcon);
    addAction(Register, "Register", ":/icons/root-register.xpm");
    addAction(Reconstruct, "Reconstruct", ":/icons/root-reconstruct.xpm");
    addAction(FindSpots, "Find spots");
    addAction(Normalize, "Normalize");
    addAction(TransferModels, "Transfer models...");
    addAction(FilterModels, "Filter models...");
    addAction(RunAnalysis, "Run")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    addAction(InsertSlices, "Insert slices...");
    addAction(DeleteSlice, "Delete slice");

    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    // Panorama and single slice form an exclusive pair, so exactly one is checked; single slice
    // starts checked to match the view shown at start.
    for (Action a : {ShowPanorama, ShowSingleSlice}) {
        actions_[a]->setCheckable(true);
        group->addAction(actions_[a]);
    }
    actions_[ShowSingleSlice]->setChecked(true);
    // The overview toggle stays outside the group and is checked independently of the view pair.
    actions_[ShowOverview]->setCheckable(true);

    // Every command reports its own failures; none reaches the event loop.
    const auto command = [this](Action a, auto slot) {
        // slot is a pointer to a member function without arguments; the generic lambda captures it
        // and calls it on this inside the guard.
        connect(actions_[a], &QAction::triggered, this, [this, slot] {
            VxExceptionBox::guard(window_, [this, slot] { (this->*slot)(); });
        });
    };
    // Window-level actions go straight to the window, without the exception guard.
    connect(actions_[NewWindow], &QAction::triggered, window_, &VxRootWindow::newWindow);
    connect(actions_[CloseWindow], &QAction::triggered, window_, &QWidget::close);
    connect(actions_[Quit], &QAction::triggered, window_, &VxRootWindow::quit);
    command(NewStack, &VxRootMediator::createStack);
    command(NewStackFromFile, &VxRootMediator::createStackFromFile);
    // The cast picks the overload without arguments, since openStack and showPlainview are both
    // overloaded.
    command(OpenStack, static_cast<void (VxRootMediator::*)()>(&VxRootMediator::openStack));
    command(SaveStack, &VxRootMediator::saveStack);
    command(SaveStackAs, &VxRootMediator::saveStackAs);
    command(CloseStack, &VxRootMediator::closeStack);
    command(CloseAll, &VxRootMediator::closeAllStacks);
    command(ShowPanorama, &VxRootMediator::showPanorama);
    command(ShowSingleSlice,
            static_cast<void (VxRootMediator::*)()>(&VxRootMediator::showPlainview));
    command(FirstSlice, &VxRootMediator::setFirstSlice);
    command(LastSlice, &VxRootMediator::setLastSlice);
    command(NextSlice, &VxRootMediator::setNextSlice);
    command(PreviousSlice, &VxRootMediator::setPreviousSlice);
    command(Undo, &VxRootMediator::undo);
    command(Redo, &VxRootMediator::redo);
    command(EditModels, &VxRootMediator::runStackModelsDialog);
    command(StackProperties, &VxRootMediator::runStackPropertiesDialog);
    command(SliceProperties, &VxRootMediator::runSlicePropertiesDialog);
    command(AnnotateStack, &VxRootMediator::runStackAnnotationDialog);
    command(AnnotateSlice, &VxRootMediator::runSliceAnnotationDialog);
    command(Register, &VxRootMediator::registerCurrentStack);
    command(Reconstruct, &VxRootMediator::renderCurrentStack);
    command(FindSpots, &VxRootMediator::runSpotExtraction);
    command(Normalize, &VxRootMediator::runFusion);
    command(TransferModels, &VxRootMediator::runStackModelExchangeDialog);
    command(FilterModels, &VxRootMediator::runModelFilterDialog);
    command(RunAnalysis, &VxRootMediator::runAnalysis);
    command(InsertSlices, &VxRootMediator::insertSlices);
    command(DeleteSlice, &VxRootMediator::deleteSlice);

    // The action's check state drives the overview's visibility in both directions.
    connect(actions_[ShowOverview], &QAction::toggled, overview_, &QWidget::setVisible);
    // Closing the overview clears the mark (setting it, not toggling, cannot show it again).
    connect(overview_, &VxOverviewWidget::hidden, this,
            [this] { actions_[ShowOverview]->setChecked(false); });
}

VxRootMediator::~VxRootMediator()
{
    // The overview is made without a parent, so nothing else deletes it.
    delete overview_;
}

QAction* VxRootMediator::addAction(Action action, const char* text, const char* icon)
{
    auto* a = new QAction(QString::fromUtf8(text), this);
    if (icon) a->setIcon(QIcon(QString::fromUtf8(icon)));
    actions_[action] = a;
    return a;
}

void VxRootMediator::setStackListWidget(VxStackListWidget* list)
{
    stackList_ = list;
    connect(list, &VxStackListWidget::selectionChanged, this,
            &VxRootMediator::stackSelectionChange);
}

void VxRootMediator::setSliceListWidget(VxSliceListWidget* list)
{
    sliceList_ = list;
    connect(list, &VxSliceListWidget::selectionChanged, this,
            &VxRootMediator::sliceSelectionChange);
    // The context menu shares the same QAction objects, so updateActions enables and disables its
    // entries too.
    list->addContextMenuAction(actions_[InsertSlices]);
    list->addContextMenuAction(actions_[DeleteSlice]);
}

void VxRootMediator::setStatusBar(VxRootStatusBar* statusBar)
{
    statusBar_ = statusBar;
    // The status bar shows the annotate actions, whose icons tell whether an annotation exists.
    statusBar->setStackAction(actions_[AnnotateStack]);
    statusBar->setSliceAction(actions_[AnnotateSlice]);
}

void VxRootMediator::setPanorama(VxPanorama* panorama)
{
    panorama_ = panorama;
    connect(panorama, &VxPanorama::sliceSelected, this,
            [this](StackSlice& s) { VxExceptionBox::guard(window_, [&] { setSlice(&s); }); });
    // Activating a slice in the panorama also switches to the single slice view; checking the
    // action keeps the exclusive pair in step, even if showPlainview reported an error.
    connect(panorama, &VxPanorama::sliceActivated, this, [this](StackSlice& s) {
        VxExceptionBox::guard(window_, [&] { showPlainview(s); });
        actions_[ShowSingleSlice]->setChecked(true);
    });
}

void VxRootMediator::setFileMenu(QMenu* menu)
{
    // The recent files menu is parented to the window; updateActions and setActionsEnabled use it,
    // so this setter must precede initialise.
    recentFiles_ = new VxMenu(QStringLiteral("Recent stacks..."), window_);
    connect(recentFiles_, &QMenu::aboutToShow, this, &VxRootMediator::updateRecentFilesMenu);
    // VxMenu's triggered signal carries the chosen path, which openStack then opens under its own
    // guard.
    connect(recentFiles_, &VxMenu::triggered, this, [this](const QString& path) {
        VxExceptionBox::guard(window_, [&] { openStack(path); });
    });
    for (Action a : {NewStack, NewStackFromFile, OpenStack})
        menu->addAction(actions_[a]);
    menu->addMenu(recentFiles_);
    for (Action a : {SaveStack, SaveStackAs, CloseStack, CloseAll})
        menu->addAction(actions_[a]);
    menu->addSeparator();
    menu->addAction(actions_[NewWindow]);
    menu->addAction(actions_[CloseWindow]);
    menu->addSeparator();
    menu->addAction(actions_[Quit]);
}

void VxRootMediator::setEditMenu(QMenu* menu)
{
    menu->addAction(actions_[Undo]);
    menu->addAction(actions_[Redo]);
    menu->addSeparator();
    for (Action a : {EditModels, StackProperties, SliceProperties, AnnotateStack, AnnotateSlice})
        menu->addAction(actions_[a]);
    menu->addSeparator();
    menu->addAction(actions_[InsertSlices]);
    menu->addAction(actions_[DeleteSlice]);
}

void VxRootMediator::setProcessMenu(QMenu* menu)
{
    for (Action a : {Register, Reconstruct, TransferModels, FindSpots, Normalize, FilterModels})
        menu->addAction(actions_[a]);
}

void VxRootMediator::setAnalyzeMenu(QMenu* menu)
{
    menu->addAction(actions_[RunAnalysis]);
}

void VxRootMediator::initialise()
{
    // Sets the starting enabled state before the tool bar receives its actions; it reads
    // recentFiles_, so setFileMenu must have run.
    updateActions();
    for (Action a : {OpenStack, SaveStack, CloseStack, ShowPanorama, ShowSingleSlice, Register,
                     Reconstruct, Undo, Redo, ShowOverview})
        toolBar_->addAction(actions_[a]);
    // The levels slider lives on the tool bar but is driven by the slice editor.
    auto* slider = new BlackWhiteDoubleSlider(nullptr);
    toolBar_->addWidget(slider);
    sliceEdit_->setLevelsSlider(slider);
    // Tool bar, status bar and slider go to the slice editor before its initialize call.
    sliceEdit_->setToolBar(toolBar_);
    sliceEdit_->setStatusBar(statusBar_->getSliceEditWidgetStatusBar());
    sliceEdit_->initialize();
    VxSliceEditWidgetMediator* view = sliceEdit_->getMediator();
    view->addContextMenuAction(actions_[SliceProperties]);
    view->addContextMenuAction(actions_[AnnotateSlice]);
    connect(view, &VxSliceEditWidgetMediator::canvasModeChanged, this,
            &VxRootMediator::setCanvasMode);
    connect(view, &VxSliceEditWidgetMediator::lockRequested, this, &VxRootMediator::lockRequest);
    for (Action a : {FirstSlice, PreviousSlice, NextSlice, LastSlice})
        toolBar_->addAction(actions_[a]);
    view->attach(statusBar_);
    panorama_->attach(statusBar_);
    overview_->initialise();
    overview_->setImageServer(&sliceEdit_->getImageServer());
    overview_->hide();
    // A two-way link: a change of the editor's view moves the overview's frame, and moving the
    // frame in the overview moves the editor's view origin.
    connect(sliceEdit_, &VxRootSliceEditWidget::viewChanged, overview_,
            &VxOverviewWidget::setLocalView);
    connect(overview_, &VxOverviewWidget::localViewOriginChanged, sliceEdit_,
            &VxRootSliceEditWidget::setViewOrigin);
    // Stacks already open on the server when this window starts are listed too.
    const VxStackServer& server = VxStackServer::instance();
    for (int i = 0; i < server.getNumStacks(); ++i)
        stackList_->addStack(server.getStack(i));
}

void VxRootMediator::setActionsEnabled(bool enabled)
{
    recentFiles_->setEnabled(enabled);
    // Covers every action, Quit and the window actions included; updateActions later re-enables
    // those three.
    for (QAction* a : actions_)
        a->setEnabled(enabled);
}

void VxRootMediator::updateActions()
{
    // While a lock holds, event handlers calling this do not turn actions back on; sliceLockEvent
    // calls it again once the lock ends.
    if (locked_) return;
    recentFiles_->setEnabled(true);
    for (Action a : {NewWindow, CloseWindow, Quit})
        actions_[a]->setEnabled(true);
    // A stack being closed no longer counts.
    const int open = VxStackServer::instance().getNumStacks() - (closing_ ? 1 : 0);
    const bool stack = stack_ != nullptr;
    const bool slice = slice_ != nullptr;
    const VxActionHistory* history = stack ? stack_->getActionHistory() : nullptr;
    actions_[SaveStack]->setEnabled(stack && stack_->isModified());
    actions_[SaveStackAs]->setEnabled(stack);
    actions_[CloseStack]->setEnabled(stack);
    // For example, with two stacks open and one being closed, open is 1: Close all stays enabled,
    // while Normalize and Transfer models (which need open > 1) are disabled.
    actions_[CloseAll]->setEnabled(open >= 1);
    actions_[ShowOverview]->setEnabled(slice);
    // With a stack but no current slice, First and Last stay enabled so that a slice can be
    // picked; with a slice, they turn off when it already is the first or last.
    actions_[FirstSlice]->setEnabled(stack && (!slice || !slice_->isFirst()));
    actions_[LastSlice]->setEnabled(stack && (!slice || !slice_->isLast()));
    actions_[NextSlice]->setEnabled(slice && !slice_->isLast());
    actions_[PreviousSlice]->setEnabled(slice && !slice_->isFirst());
    actions_[Undo]->setEnabled(history && history->canUndo());
    actions_[Redo]->setEnabled(history && history->canRedo());
    for (Action a : {EditModels, StackProperties, AnnotateStack, Reconstruct, FindSpots,
                     FilterModels, RunAnalysis})
        actions_[a]->setEnabled(stack);
    actions_[SliceProperties]->setEnabled(slice);
    actions_[AnnotateSlice]->setEnabled(slice);
    // Registration needs at least two slices to align.
    actions_[Register]->setEnabled(stack && stack_->getNumSlices() >= 2);
    actions_[InsertSlices]->setEnabled(stack);
    // A stack keeps its last slice.
    actions_[DeleteSlice]->setEnabled(slice && stack_->getNumSlices() >= 2);
    actions_[Normalize]->setEnabled(open > 1);
    actions_[TransferModels]->setEnabled(open > 1);
    // The picture shows an annotation only when the text is not empty; with no stack or slice it
    // shows none.
    actions_[AnnotateStack]->setIcon(annotationIcon(stack && !stack_->getAnnotation().empty()));
    actions_[AnnotateSlice]->setIcon(annotationIcon(slice && !slice_->getAnnotation().empty()));
}

void VxRootMediator::updateRecentFilesMenu()
{
    // The menu is rebuilt each time it is about to show, so it always lists the paths currently in
    // the settings.
    recentFiles_->clear();
    // The entry carries its path as data too: Qt reads an "&" in a text as a mnemonic.
    for (const QString& path : VxSettings::getRecentFiles())
        recentFiles_->addAction(path)->setData(path);
}

void VxRootMediator::stackHistoryChange()
{
    // Without a current stack there is no history; both actions turn off and the tooltips are left
    // as they were.
    if (!stack_) {
        actions_[Undo]->setEnabled(false);
        actions_[Redo]->setEnabled(false);
        return;
    }
    const VxActionHistory* history = stack_->getActionHistory();
    actions_[Undo]->setEnabled(history->canUndo());
    actions_[Redo]->setEnabled(history->canRedo());
    // The tooltips name the step that undo or redo would take, taken from the history.
    actions_[Undo]->setToolTip(QStringLiteral("Undo ") + history->getUndoText());
    actions_[Redo]->setToolTip(QStringLiteral("Redo ") + history->getRedoText());
}

void VxRootMediator::lockRequest(const bool locked)
{
    // Wraps the view's request in a lock event for the current slice and sends it; the enabled
    // state changes only in sliceLockEvent.
    VxSliceLockEvent event(slice_);
    event.setLocked(locked);
    send(event);
}

void VxRootMediator::sliceLockEvent(VxSliceLockEvent& event)
{
    locked_ = event.isLocked();
    // A lock from this window keeps the window usable but turns off its actions and both lists; a
    // lock from elsewhere disables this whole window.
    if (event.getSender() == this) {
        setActionsEnabled(!locked_);
        if (!locked_) updateActions();
        stackList_->setEnabled(!locked_);
        sliceList_->setEnabled(!locked_);
    } else {
        window_->setEnabled(!locked_);
    }
}

// A fresh VxStackIO per command, reporting to the status bar; monitored also attaches the status
// bar for progress. A command returns the stack to make current, or null to leave the current one.
template <class Command> void VxRootMediator::runStackCommand(bool monitored, Command command)
{
    VxStackIO io(window_);
    io.setStatusBar(statusBar_);
    if (monitored) io.attach(statusBar_);
    if (VxStack* stack = command(io)) setStack(stack);
}

void VxRootMediator::createStack()
{
    runStackCommand(false, [](VxStackIO& io) { return io.createStack(); });
}

void VxRootMediator::createStackFromFile()
{
    runStackCommand(false, [](VxStackIO& io) { return io.createStackFromFile(); });
}

void VxRootMediator::openStack()
{
    runStackCommand(true, [](VxStackIO& io) { return io.openStack(); });
}

void VxRootMediator::openStack(const QString& path)
{
    // Called directly (command line, drops, recent files): a failure is reported here.
    VxExceptionBox::guard(window_, [&] {
        runStackCommand(true, [&](VxStackIO& io) {
            // encodeName converts the path to the local file name encoding before it goes to the
            // stack layer.
            return io.openStack(QFile::encodeName(path).toStdString());
        });
    });
}

void VxRootMediator::saveStack()
{
    if (!stack_) return;
    runStackCommand(true, [this](VxStackIO& io) {
        io.saveStack(*stack_);
        // Null leaves the current stack as it is.
        return static_cast<VxStack*>(nullptr);
    });
}

void VxRootMediator::saveStackAs()
{
    if (!stack_) return;
    runStackCommand(true, [this](VxStackIO& io) {
        io.saveStackAs(*stack_);
        return static_cast<VxStack*>(nullptr);
    });
}

void VxRootMediator::closeStack()
{
    if (!stack_) return;
    runStackCommand(true, [this](VxStackIO& io) {
        // The close itself is reported back through stackCloseEvent, which clears the views when
        // the stack was current.
        io.closeStack(*stack_);
        return static_cast<VxStack*>(nullptr);
    });
}

void VxRootMediator::closeAllStacks()
{
    runStackCommand(true, [](VxStackIO& io) {
        io.closeAllStacks();
        return static_cast<VxStack*>(nullptr);
    });
}

void VxRootMediator::setStack(VxStack* stack, StackSlice* slice)
{
    // Null, the current stack and a stack no longer on the server are ignored, so calling this
    // again with the current stack does nothing.
    if (!stack || stack == stack_ || !isOpen(stack)) return;
    // A slice of another stack is not chosen.
    if (slice && stack->getSliceIndex(slice) < 0) slice = nullptr;
    // The old history's signals are cut so that stackHistoryChange only follows the current stack.
    if (stack_) disconnect(stack_->getActionHistory(), nullptr, this, nullptr);
    stack_ = stack;
    // slice_ is reset before setSlice, so setSlice sees a changed slice and updates every view
    // even when the slice is the same object.
    slice_ = nullptr;
    panorama_->setStack(stack);
    stackList_->selectStack(stack);
    sliceList_->setStack(*stack);
    // The modified mark follows the current stack.
    window_->setWindowModified(stack->isModified());
    if (slice) {
        setSlice(slice);
    } else if (stack->getNumSlices() > 0) {
        // getSliceIndex gives a negative value when there is no segmented slice, which falls back
        // to the first slice; for example a last segmented slice at index 3 opens slice 3.
        const int index = stack->getSliceIndex(stack->getLastSegmentedSlice());
        setSlice(stack->getSlice(index > 0 ? index : 0));
    } else {
        // A stack without slices still refreshes the editor, so no slice of the previous stack
        // stays on screen.
        sliceEdit_->refresh();
    }
    updateTitle();
    updateActions();
    // Connected last, after the history of any previous stack was cut.
    connect(stack->getActionHistory(), &VxActionHistory::changed, this,
            &VxRootMediator::stackHistoryChange);
}

void VxRootMediator::setSlice(StackSlice* slice)
{
    // A null slice, or a slice in no open stack, changes nothing.
    VxStack* owner = slice ? openStackHolding(slice) : nullptr;
    if (!owner) return;
    // A slice of another stack goes through setStack, which makes that stack current and calls
    // back here with the slice.
    if (owner != stack_) {
        setStack(owner, slice);
    } else if (slice != slice_) {
        slice_ = slice;
        // The wait cursor lasts until the end of this block, while the views load the slice.
        WaitCursor wait;
        sliceList_->selectSlice(slice);
        sliceEdit_->setSlice(*slice);
        panorama_->setSlice(slice);
        // The overview takes the editor's image server again after the editor has loaded the
        // slice.
        overview_->setImageServer(&sliceEdit_->getImageServer());
        overview_->setSlice(slice);
        updateTitle();
    }
    // Runs even when nothing changed, so the enabled state always matches the current stack and
    // slice.
    updateActions();
}

void VxRootMediator::updateTitle()
{
    // The title ends with "[*]", the placeholder Qt replaces with the mark that setWindowModified
    // controls.
    window_->setTitle(stack_ ? stack_->getFileName() + "[*]" : std::string());
    statusBar_->setStackName(stack_ ? QString::fromStdString(stack_->getName()) : QString());
    statusBar_->setSliceName(slice_ ? QString::fromStdString(slice_->getName()) : QString());
}

void VxRootMediator::setFirstSlice()
{
    if (stack_ && stack_->getNumSlices() > 0) setSlice(stack_->getSlice(0));
}

void VxRootMediator::setLastSlice()
{
    if (stack_ && stack_->getNumSlices() > 0)
        setSlice(stack_->getSlice(stack_->getNumSlices() - 1));
}

void VxRootMediator::setNextSlice()
{
    // Next and previous go through the current stack; with no current slice nothing happens.
    if (slice_) setSlice(stack_->getNextSlice(slice_));
}

void VxRootMediator::setPreviousSlice()
{
    if (slice_) setSlice(stack_->getPreviousSlice(slice_));
}

void VxRootMediator::sliceSelectionChange()
{
    // Only a single selected slice in an open stack is followed; selecting several changes
    // nothing.
    if (StackSlice* slice = singleOpenSlice(sliceList_->getSelectedSlices())) setSlice(slice);
}

void VxRootMediator::stackSelectionChange()
{
    if (VxStack* stack = singleOpenStack(stackList_->getSelectedStacks())) setStack(stack);
}

void VxRootMediator::setCanvasMode(CanvasMode mode)
{
    panorama_->setCanvasMode(mode);
}

void VxRootMediator::showPanorama()
{
    WaitCursor wait;
    sliceEdit_->hide();
    panorama_->show();
    updateTitle();
}

void VxRootMediator::showPlainview()
{
    WaitCursor wait;
    panorama_->hide();
    sliceEdit_->show();
    updateTitle();
}

void VxRootMediator::showPlainview(StackSlice& slice)
{
    setSlice(&slice);
    showPlainview();
}

// While an editing gesture holds a step open, there is nothing to take back yet.
void VxRootMediator::undo()
{
    if (!stack_ || stack_->getActionHistory()->isStepOpen()) return;
    // undo may change the current slice's items, which announceSelection then reports.
    stack_->getActionHistory()->undo();
    announceSelection();
}

void VxRootMediator::redo()
{
    if (!stack_ || stack_->getActionHistory()->isStepOpen()) return;
    stack_->getActionHistory()->redo();
    announceSelection();
}

// Undo and redo may change which items of the current slice are selected; the views that
// enable commands from the selection hear of it.
void VxRootMediator::announceSelection()
{
    // Without a current slice there is no selection to report.
    if (!slice_) return;
    SliceItemSelection selection;
    // The selection made here is owned by the current slice, and the event is sent for that slice.
    selection.setOwner(slice_);
    VxSliceItemSelectionEvent event(slice_);
    event.setSelection(selection);
    send(event);
}

void VxRootMediator::runStackModelsDialog()
{
    if (!stack_) return;
    // Modal: exec returns once the dialog closes.
    VxModelDialog dialog;
    dialog.setStack(stack_);
    dialog.exec();
}

void VxRootMediator::runStackModelExchangeDialog()
{
    VxModelExchangeDialog dialog;
    dialog.exec();
}

void VxRootMediator::runModelFilterDialog()
{
    if (!stack_) return;
    VxModelFilterDialog dialog;
    dialog.setStack(stack_);
    dialog.exec();
}

void VxRootMediator::runStackPropertiesDialog()
{
    // Acts on the single stack selected in the list, not on stack_; none or several selected
    // stacks do nothing.
    VxStack* stack = singleOpenStack(stackList_->getSelectedStacks());
    if (!stack) return;
    VxStackPropertiesDialog dialog;
    dialog.setStack(stack);
    dialog.exec();
}

void VxRootMediator::runSlicePropertiesDialog()
{
    // Likewise, the slice comes from the list selection and must still belong to an open stack.
    StackSlice* slice = singleOpenSlice(sliceList_->getSelectedSlices());
    if (!slice) return;
    VxSlicePropertiesDialog dialog;
    dialog.setSlice(slice);
    dialog.exec();
}

void VxRootMediator::runStackAnnotationDialog()
{
    VxStack* stack = singleOpenStack(stackList_->getSelectedStacks());
    if (!stack) return;
    VxStackAnnotationDialog dialog;
    dialog.setStack(stack);
    dialog.exec();
}

void VxRootMediator::runSliceAnnotationDialog()
{
    StackSlice* slice = singleOpenSlice(sliceList_->getSelectedSlices());
    if (!slice) return;
    VxStackAnnotationDialog dialog;
    dialog.setSlice(slice);
    dialog.exec();
}

void VxRootMediator::registerCurrentStack()
{
    // No second registration window starts for a stack already being registered, nor for a stack
    // with fewer than two slices.
    if (!stack_ || stack_->getNumSlices() < 2 || stack_->isBeingRegistered()) return;
    // The window is made without a parent and is given the current stack.
    auto* window = new VxRegistrationWindow;
    window->setStack(stack_);
}

void VxRootMediator::renderCurrentStack()
{
    if (!stack_) return;
    // Before the window exists, so that a failure leaves no hidden window behind.
    stack_->updateReconstruction();
    auto* window = new VxRenderingWindow;
    window->setStack(stack_);
    window->show();
}

void VxRootMediator::runSpotExtraction()
{
    if (!stack_) return;
    VxSpotExtractionProcess process;
    // The spot process uses the slice editor's canvas and runs over the whole current stack.
    process.setCanvas(sliceEdit_->getMediator()->getSliceEditCanvas());
    process.run(*stack_);
}

void VxRootMediator::runFusion()
{
    (new VxFusionWindow)->show();
}

void VxRootMediator::runAnalysis()
{
    if (!stack_) return;
    (new VxAnalysisWindow)->setStack(stack_);
}

void VxRootMediator::insertSlices()
{
    if (!stack_) return;
    VxStackIO io(window_);
    io.setStatusBar(statusBar_);
    // The insertion index is the current slice's index or, without a current slice, the number of
    // slices, which is the end of the stack.
    io.insertSlices(*stack_, slice_ ? stack_->getSliceIndex(slice_) : stack_->getNumSlices());
}

void VxRootMediator::deleteSlice()
{
    if (!stack_ || !slice_ || stack_->getNumSlices() < 2) return;
    VxActionHistory& history = *stack_->getActionHistory();
    // An editing gesture holds a step open: the slice stays meanwhile.
    if (history.isStepOpen()) return;
    VxStack& stack = *stack_;
    // The action records the slice and its index before apply removes it, so the history can put
    // it back in the same place.
    auto action = std::make_unique<VxSliceInsertionDeletionAction>(slice_);
    action->setDeletion();
    action->setSliceIndex(stack.getSliceIndex(slice_));
    VxHistoryStep step(history);
    action->apply();
    // release passes ownership to the step; until then the unique_ptr deletes the action if apply
    // throws.
    step.push(action.release());
    // Committing closes the step so that it becomes one undoable entry.
    step.commit();
    // Sets the stack's modified flag, which the Save action and the window's modified mark depend
    // on.
    stack.setModified(true);
}

void VxRootMediator::sliceInsertionDeletionActionEvent(VxSliceInsertionDeletionAction& action)
{
    const StackSlice* changed = action.getSlice();
    // Only insertions or deletions in the current stack concern this window.
    if (!stack_ || !changed || changed->getStack() != static_cast<Stack*>(stack_)) return;
    const int n = stack_->getNumSlices();
    if (slice_ && stack_->getSliceIndex(slice_) < 0) {
        // The current slice left: the one now in its place follows, or the new last one.
        slice_ = nullptr;
        if (n > 0) {
            // For example, deleting slice 4 of 5 leaves n = 4, so index 4 clamps to 3, the new
            // last slice; deleting slice 2 of 5 picks the slice that moved into index 2.
            setSlice(stack_->getSlice(std::clamp(action.getSliceIndex(), 0, n - 1)));
        } else {
            sliceEdit_->refresh();
            panorama_->setSlice(nullptr);
            overview_->setSlice(nullptr);
        }
    } else if (!slice_ && n > 0) {
        // A stack that had no slice and gains one through insertion or undo gets its first slice
        // as current.
        setSlice(stack_->getSlice(0));
    }
    // The panorama reloads after every change in the current stack's slices, whether or not the
    // current slice moved.
    panorama_->reload();
    updateTitle();
    updateActions();
}

void VxRootMediator::stackOpenEvent(VxStackOpenEvent& event)
{
    stackList_->addStack(event.getStack());
}

void VxRootMediator::stackCloseEvent(VxStackCloseEvent& event)
{
    // While the stack is being closed the server still counts it; closing_ lets updateActions
    // leave it out.
    closing_ = event.getStack();
    stackList_->removeStack(event.getStack());
    if (event.getStack() == stack_) {
        // The closing stack's history signals are cut before stack_ is cleared.
        disconnect(stack_->getActionHistory(), nullptr, this, nullptr);
        sliceList_->clear();
        sliceEdit_->refresh();
        panorama_->clear();
        overview_->clear();
        overview_->detachImageServer();
        stack_ = nullptr;
        slice_ = nullptr;
        // With no current stack the window shows no modified mark.
        window_->setWindowModified(false);
        updateTitle();
    }
    updateActions();
    // Reset once the actions are recomputed, so later counts include every stack again.
    closing_ = nullptr;
}

void VxRootMediator::stackFileNameEvent(VxStackFileNameEvent& event)
{
    if (event.getStack() == stack_) updateTitle();
}

void VxRootMediator::stackNameEvent(VxStackNameEvent& event)
{
    if (event.getStack() == stack_) updateTitle();
}

void VxRootMediator::stackModifyEvent(VxStackModifyEvent& event)
{
    if (event.getStack() != stack_) return;
    updateActions();
    // The window's modified mark follows only the current stack's flag.
    window_->setWindowModified(stack_->isModified());
}

void VxRootMediator::sliceAnnotationEvent(VxSliceAnnotationEvent& event)
{
    if (event.getSlice() == slice_) updateActions();
}

void VxRootMediator::sliceNameEvent(VxSliceNameEvent& event)
{
    if (event.getSlice() == slice_) updateTitle();
}

} // namespace voxira
