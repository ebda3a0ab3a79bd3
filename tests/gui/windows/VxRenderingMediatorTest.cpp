/*
 * Checks that the rendering mediator keeps one painter per model of the stack it shows, mirrors
 * that list into the canvas, and reacts to broadcast events only when they concern its own stack.
 * A table of event senders runs each case against the shown document and against a second
 * document, then compares the painters with a snapshot taken before the event. Further tests cover
 * event batches that hold rebuilds until the batch ends, moving an item between models, stack
 * navigation and closing, and the window menu. The STL export tests answer the directory dialog
 * and the message boxes through a scripted prompter, then inspect the files written and the
 * remembered export directory.
 */
#include "gui/windows/rendering/VxRenderingMediator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/root/VxRootWindow.h"
#include "gui/shell/VxEvents.h"
#include "gui/shell/VxSliceInsertionDeletionAction.h"
#include "gui/windows/rendering/VxRenderingItemPainter.h"
#include "gui/windows/rendering/VxRenderingModelPainter.h"
#include "gui/windows/rendering/VxRenderingPainterGL.h"
#include "gui/windows/viewer/ViewerPosePanel.h"
#include "tests/gui/windows/RenderingTestSupport.h"
#include "tests/gui/windows/ViewerTestSupport.h"
#include "tests/support/FileDialogTyping.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/OpenStacks.h"
#include "tests/support/RootWindowFixture.h"
#include "tests/support/ScriptedPrompter.h"

using namespace voxira;
using voxira::testing::ModalDialogDriver;
using voxira::testing::RenderingDocument;

namespace {

// A rendering view of the document's stack, with a second document for foreign events.
struct RenderingMediated {
    // Builds `doc` with three square contours on slices 0 to 2 and one point item of two vertices
    // on slice 1, and gives `other` one contour and one point. The canvas and pose panel are
    // attached and the mediator is initialised before the stack is set, so the painters are built
    // by a mediator that is already wired to its canvas.
    RenderingMediated() : shown(QSize(64, 64)), mediator(&window)
    {
        doc.addSquare(doc.contours, 0);
        doc.addSquare(doc.contours, 1);
        doc.addSquare(doc.contours, 2);
        doc.addItem(doc.points, 1, {{3, 3}, {5, 5}});
        other.addSquare(other.contours, 0);
        other.addItem(other.points, 0, {{2, 2}});
        mediator.setCanvas(shown.canvas.get());
        mediator.setPosePanel(&panel);
        mediator.initialize();
        mediator.setStack(doc.stack.get());
    }
    // Index 0 is the contour painter and index 1 the point painter, following the order of the
    // stack's models.
    std::vector<VxRenderingPainterGL*> painters() const { return mediator.getPainters(); }
    std::vector<PainterGL<float>*> canvasPainters() const
    {
        // The canvas stores base-class painter pointers, so its list is copied into a plain vector
        // to allow comparison.
        const auto& list = shown.canvas->getPainters();
        return std::vector<PainterGL<float>*>(list.begin(), list.end());
    }
    bool canvasMatchesList() const
    {
        // The mediator's pointers are converted to the base type so the two lists are compared
        // element by element, order included.
        const std::vector<VxRenderingPainterGL*> p = painters();
        return canvasPainters() == std::vector<PainterGL<float>*>(p.begin(), p.end());
    }

    // The stack shown by the mediator.
    RenderingDocument doc;
    // A stack that is never shown; events about it must leave the painters alone.
    RenderingDocument other;
    voxira::testing::ViewerShownCanvas shown;
    ViewerPosePanel panel;
    QWidget window;
    // Declared last, so it is constructed after the canvas, panel and window it points to, and
    // destroyed before them.
    VxRenderingMediator mediator;
};

// What an event is expected to do to the painter list: rebuild in place (Reload, Rebuilds), add or
// drop a whole model painter, or add, drop or replace one item painter of the point model.
// Unchanged is expected for every event about the other document.
enum class RenderingEffect {
    Reload,
    Unchanged,
    AddsPainter,
    DropsPainter,
    AddsItem,
    DropsItem,
    ReplacesItem,
    Rebuilds
};

struct RenderingHandlerCase {
    const char* name;
    // Sends the event about the document (shown true) or the other one.
    std::function<void(RenderingDocument&)> send;
    RenderingEffect effect;
};

// Expects the model to hold at least one item.
ModelItem* renderingLastItem(Model* m)
{
    return m->getItem(m->getNumItems() - 1);
}

// Each sender changes the document first, where the change needs it, and then broadcasts, so the
// mediator's handler already sees the new state.
const RenderingHandlerCase renderingHandlerCases[] = {
    {"registration",
     [](RenderingDocument& d) {
         VxStackRegistrationEvent e(d.stack.get());
         VxEventClient::broadcast(e);
     },
     RenderingEffect::Reload},
    {"slice spacing",
     [](RenderingDocument& d) {
         VxStackSliceSpacingEvent e(d.stack.get());
         VxEventClient::broadcast(e);
     },
     RenderingEffect::Reload},
    {"image calibration",
     [](RenderingDocument& d) {
         VxStackImageCalibrationEvent e(d.stack.get());
         VxEventClient::broadcast(e);
     },
     RenderingEffect::Reload},
    {"model create",
     [](RenderingDocument& d) {
         // The new model gets one square on slice 2 and becomes the stack's third model, which the
         // AddsPainter check looks up by index 2.
         Model* m = d.addModel(Primitive::Polygon, "late");
         d.addSquare(m, 2);
         VxModelCreateEvent e(m);
         VxEventClient::broadcast(e);
     },
     RenderingEffect::AddsPainter},
    {"model delete",
     [](RenderingDocument& d) {
         // The event goes out while the model is still alive and in the stack; only afterwards is
         // it removed, deleted and the document's pointer cleared.
         VxModelDeleteEvent e(d.points);
         VxEventClient::broadcast(e);
         d.stack->removeModel(d.points);
         delete d.points;
         d.points = nullptr;
     },
     RenderingEffect::DropsPainter},
    {"model properties",
     [](RenderingDocument& d) {
         // Curve mode makes the contour painter item-wise, so after this rebuild it has no model
         // painter at all.
         d.contours->getProperties().setRenderingMode(RenderingMode::Curve);
         VxModelPropertiesEvent e(d.contours);
         VxEventClient::broadcast(e);
     },
     RenderingEffect::Rebuilds},
    {"item create",
     [](RenderingDocument& d) {
         ModelItem* item = d.addItem(d.points, 2, {{7, 7}});
         VxModelItemCreateEvent e(item);
         VxEventClient::broadcast(e);
     },
     RenderingEffect::AddsItem},
    {"item vertices",
     [](RenderingDocument& d) {
         ModelItem* item = renderingLastItem(d.contours);
         // The reconstruction is refreshed before the event, so a rebuilt painter reads the
         // triangle rather than the old square.
         item->setVertices(test::verticesOf({{1, 1}, {30, 1}, {30, 20}}));
         d.stack->updateReconstruction();
         VxModelItemVertexEvent e(item);
         VxEventClient::broadcast(e);
     },
     RenderingEffect::Rebuilds},
    {"slice insertion or deletion",
     [](RenderingDocument& d) {
         // This change is sent as an action through broadcastAction rather than as an event.
         VxSliceInsertionDeletionAction action(d.slices[1]);
         VxEventClient::broadcastAction(action);
     },
     RenderingEffect::Reload},
    {"item delete",
     [](RenderingDocument& d) {
         ModelItem* item = renderingLastItem(d.points);
         // The item is deleted only after the broadcast, so the handler can still read it while
         // dropping its painter.
         VxModelItemDeleteEvent e(item);
         VxEventClient::broadcast(e);
         delete item;
     },
     RenderingEffect::DropsItem},
    {"item attributes",
     [](RenderingDocument& d) {
         ModelItem* item = renderingLastItem(d.points);
         // Vertex symbol 0 is the symbol the ReplacesItem check expects on the rebuilt item
         // painter.
         item->getProperties().setVertexSymbol(0);
         VxModelItemAttributeEvent e(item);
         VxEventClient::broadcast(e);
     },
     RenderingEffect::ReplacesItem},
};

class RenderingHandlerTable : public ::testing::TestWithParam<RenderingHandlerCase> {};

} // namespace

TEST_P(RenderingHandlerTable, ActsOnTheShownStackOnly)
{
    const RenderingHandlerCase& c = GetParam();
    // Each case runs twice, each time on a fresh mediator, once with the event about the shown
    // stack and once about the other.
    for (bool shownStack : {true, false}) {
        SCOPED_TRACE(shownStack ? "shown stack" : "other stack");
        RenderingMediated v;
        const std::vector<VxRenderingPainterGL*> before = v.painters();
        // The contour model painter's address is kept so that a replaced painter can be told apart
        // from an untouched one.
        const VxRenderingModelPainter* contourMesh = before[0]->getModelPainter();
        const std::size_t pointItems = before[1]->getItemPainters().size();
        // Changed without an event: only a rebuild of the contour painter shows it.
        v.doc.contours->getProperties().setTransparency(100.0f);
        // The other document gets the same silent change, so its events cannot be mistaken for a
        // rebuild either.
        v.other.contours->getProperties().setTransparency(100.0f);
        c.send(shownStack ? v.doc : v.other);
        const std::vector<VxRenderingPainterGL*> after = v.painters();
        EXPECT_TRUE(v.canvasMatchesList());
        // For the other document every case expects no change at all.
        const RenderingEffect effect = shownStack ? c.effect : RenderingEffect::Unchanged;
        switch (effect) {
        case RenderingEffect::Reload:
            ASSERT_EQ(after.size(), before.size());
            // Transparency 100 only reaches the painter through a rebuild, so a non-opaque contour
            // painter proves the reload happened.
            EXPECT_FALSE(after[0]->isOpaque()) << "the contour painter was not rebuilt";
            break;
        case RenderingEffect::Unchanged:
            EXPECT_EQ(after, before);
            EXPECT_EQ(after[0]->getModelPainter(), contourMesh);
            EXPECT_TRUE(after[0]->isOpaque()) << "the contour painter was rebuilt";
            EXPECT_EQ(after[1]->getItemPainters().size(), pointItems);
            break;
        case RenderingEffect::AddsPainter:
            ASSERT_EQ(after.size(), before.size() + 1);
            EXPECT_EQ(after.back()->getModel(), v.doc.stack->getModel(2));
            break;
        case RenderingEffect::DropsPainter:
            // Only the point model was deleted, so the contour painter must survive as the same
            // object and not be rebuilt.
            ASSERT_EQ(after.size(), 1u);
            EXPECT_EQ(after[0], before[0]);
            break;
        case RenderingEffect::AddsItem:
            EXPECT_EQ(after, before);
            // The item joins the existing point painter; no painter in the list is replaced.
            EXPECT_EQ(after[1]->getItemPainters().size(), pointItems + 1);
            break;
        case RenderingEffect::DropsItem:
            EXPECT_EQ(after, before);
            // The point painter starts with one item painter, so the count falls to 0.
            EXPECT_EQ(after[1]->getItemPainters().size(), pointItems - 1);
            break;
        case RenderingEffect::ReplacesItem:
            EXPECT_EQ(after, before);
            ASSERT_EQ(after[1]->getItemPainters().size(), pointItems);
            EXPECT_EQ(
                after[1]->getItemPainters().back()->getPainter()->getAttributes().getSymbolType(),
                3);
            break;
        case RenderingEffect::Rebuilds:
            EXPECT_EQ(after, before);
            // Passes when the rebuilt painter is not opaque, or when it has no model painter,
            // which is the item-wise Curve mode case of "model properties".
            EXPECT_FALSE(after[0]->isOpaque() && after[0]->getModelPainter() != nullptr)
                << "the contour painter was not rebuilt";
            break;
        }
    }
}

// Spaces become underscores so each row gets a valid test name, for example "slice insertion or
// deletion" gives slice_insertion_or_deletion.
INSTANTIATE_TEST_SUITE_P(Rows, RenderingHandlerTable, ::testing::ValuesIn(renderingHandlerCases),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == ' ') ch = '_';
                             return n;
                         });

TEST(RenderingMediator, ShowsTheStackWithOnePainterPerModel)
{
    RenderingMediated v;
    ASSERT_EQ(v.painters().size(), 2u);
    EXPECT_EQ(v.painters()[0]->getModel(), v.doc.contours);
    EXPECT_EQ(v.painters()[1]->getModel(), v.doc.points);
    EXPECT_TRUE(v.canvasMatchesList());
    // The window title is the name of the shown stack.
    EXPECT_EQ(v.window.windowTitle(), QStringLiteral("rendered"));

    const std::vector<VxRenderingPainterGL*> before = v.painters();
    v.doc.stack->setName("renamed");
    // Setting the stack that is already shown only refreshes the title; the painter objects stay
    // the same.
    v.mediator.setStack(v.doc.stack.get());
    EXPECT_EQ(v.painters(), before) << "the same stack keeps its painters";
    EXPECT_EQ(v.window.windowTitle(), QStringLiteral("renamed"));
}

TEST(RenderingMediator, ThreeDeletionsInABatchRefitOnceAtTheEnd)
{
    RenderingMediated v;
    Model* extra[3];
    // The three extra models get a square each, on slices 0, 1 and 2.
    for (int i = 0; i < 3; ++i) {
        extra[i] = v.doc.addModel(Primitive::Polygon, "extra");
        v.doc.addSquare(extra[i], i);
    }
    // Switching away and back makes the mediator build painters for the models added after
    // construction: 2 original plus 3 extra.
    v.mediator.setStack(v.other.stack.get());
    v.mediator.setStack(v.doc.stack.get());
    ASSERT_EQ(v.painters().size(), 5u);
    const std::vector<VxRenderingPainterGL*> before = v.painters();

    // Inside a batch a deletion removes its painter at once, but rebuilding the remaining painters
    // is held back until the batch ends.
    VxEventClient::enableEventBatch(true);
    for (int i = 0; i < 3; ++i) {
        VxModelDeleteEvent e(extra[i]);
        VxEventClient::broadcast(e);
        v.doc.stack->removeModel(extra[i]);
        delete extra[i];
        // The count falls 4, 3, 2 as i goes 0, 1, 2.
        EXPECT_EQ(v.painters().size(), 4u - i) << "the deleted painter goes at once";
        EXPECT_TRUE(v.canvasMatchesList());
    }
    EXPECT_EQ(v.painters()[0], before[0]) << "nothing is rebuilt inside the batch";
    EXPECT_EQ(v.painters()[1], before[1]);
    EXPECT_TRUE(v.mediator.isRebuildPending());
    // This change comes without an event; the painter staying opaque shows that nothing was
    // rebuilt during the batch.
    v.doc.contours->getProperties().setTransparency(100.0f);
    EXPECT_TRUE(v.painters()[0]->isOpaque());
    // Ending the batch runs the held rebuild, which picks up the transparency change and clears
    // the pending flag.
    VxEventClient::enableEventBatch(false);

    ASSERT_EQ(v.painters().size(), 2u);
    EXPECT_FALSE(v.painters()[0]->isOpaque()) << "the remaining painters are rebuilt at the end";
    EXPECT_FALSE(v.mediator.isRebuildPending());
    EXPECT_TRUE(v.canvasMatchesList());
}

TEST(RenderingMediator, ACalibrationInsideABatchWaitsForItsEnd)
{
    RenderingMediated v;
    const std::vector<VxRenderingPainterGL*> before = v.painters();
    VxEventClient::enableEventBatch(true);
    v.doc.contours->getProperties().setTransparency(100.0f);
    // The calibration event in a batch rebuilds nothing until the batch ends, even though it would
    // reload the painters outside one.
    VxStackImageCalibrationEvent e(v.doc.stack.get());
    VxEventClient::broadcast(e);
    EXPECT_EQ(v.painters(), before);
    EXPECT_TRUE(v.painters()[0]->isOpaque());
    VxEventClient::enableEventBatch(false);
    ASSERT_EQ(v.painters().size(), before.size());
    EXPECT_FALSE(v.painters()[0]->isOpaque());
}

TEST(RenderingMediator, AConversionMovesTheItem)
{
    RenderingMediated v;
    // Both models use Curve mode, so each draws one item painter per item and the move is visible
    // in the item painter lists.
    v.doc.contours->getProperties().setRenderingMode(RenderingMode::Curve);
    Model* lines = v.doc.addModel(Primitive::Polyline, "lines");
    lines->getProperties().setRenderingMode(RenderingMode::Curve);
    // Switching away and back gives the new "lines" model its painter at index 2.
    v.mediator.setStack(v.other.stack.get());
    v.mediator.setStack(v.doc.stack.get());
    ModelItem* item = v.doc.contours->getItem(0);
    // The item is reattached to the new model before the event, which names both the old and the
    // new model.
    item->setModel(lines);
    item->attachToModel();
    VxModelItemConvertEvent e(item);
    e.setOldModel(v.doc.contours);
    e.setNewModel(lines);
    VxEventClient::broadcast(e);
    ASSERT_EQ(v.painters().size(), 3u);
    // Three contour items less the moved one leaves 2.
    EXPECT_EQ(v.painters()[0]->getItemPainters().size(), 2u);
    ASSERT_EQ(v.painters()[2]->getItemPainters().size(), 1u);
    EXPECT_EQ(v.painters()[2]->getItemPainters()[0]->getItem(), item);
}

TEST(RenderingMediator, AnUnknownRenderingModeEmptiesOnlyThatPainter)
{
    RenderingMediated v;
    // Mode 4 is outside the modes the painter knows; the handler must not let the error escape the
    // broadcast.
    v.doc.contours->getProperties().setRenderingMode(4);
    VxModelPropertiesEvent e(v.doc.contours);
    EXPECT_NO_THROW(VxEventClient::broadcast(e));
    // Only the contour painter is emptied; the point painter keeps its one item painter.
    EXPECT_EQ(v.painters()[0]->getModelPainter(), nullptr);
    EXPECT_TRUE(v.painters()[0]->getItemPainters().empty());
    EXPECT_EQ(v.painters()[1]->getItemPainters().size(), 1u);
}

TEST(RenderingMediator, NextAndPreviousStackWrapAround)
{
    voxira::testing::OpenStacks open;
    VxStack* a = open.open("a");
    VxStack* b = open.open("b");
    QWidget window;
    VxRenderingMediator mediator(&window);
    // With no stack shown, stepping forward stays on no stack.
    mediator.setNextStack();
    EXPECT_EQ(mediator.getStack(), nullptr) << "nothing without a stack";
    mediator.setStack(a);
    mediator.setNextStack();
    EXPECT_EQ(mediator.getStack(), b);
    mediator.setNextStack();
    EXPECT_EQ(mediator.getStack(), a);
    // With two open stacks, stepping back from a wraps round to b, and the title follows.
    mediator.setPreviousStack();
    EXPECT_EQ(mediator.getStack(), b);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("b"));
}

TEST(RenderingMediator, ClosingTheShownStackForgetsIt)
{
    RenderingMediated v;
    // The window is shown first, so that hiding it on close can be observed.
    v.window.show();
    VxStackCloseEvent other(v.other.stack.get());
    VxEventClient::broadcast(other);
    EXPECT_EQ(v.mediator.getStack(), v.doc.stack.get());
    // Closing the shown stack clears the stack, both painter lists and the window's visibility;
    // closing the other one changed nothing.
    VxStackCloseEvent close(v.doc.stack.get());
    VxEventClient::broadcast(close);
    EXPECT_EQ(v.mediator.getStack(), nullptr);
    EXPECT_TRUE(v.painters().empty());
    EXPECT_TRUE(v.canvasPainters().empty());
    EXPECT_FALSE(v.window.isVisible());
}

TEST(RenderingMediator, MenuHoldsSnapshotExportAndClose)
{
    RenderingMediated v;
    QMenu menu;
    v.mediator.fillMenu(&menu);
    const QList<QAction*> actions = menu.actions();
    // Exactly three actions in this order; the second is the same object returned by
    // getExportAction.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Snapshot"));
    EXPECT_EQ(actions[1], v.mediator.getExportAction());
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Export to STL..."));
    EXPECT_EQ(actions[2]->text(), QStringLiteral("Close"));
    EXPECT_EQ(actions[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
}

namespace {

// Seeds the exportDirectory setting with "/old" and removes it when destroyed, so each export test
// starts from the same remembered directory.
struct RenderingExport {
    RenderingExport()
    {
        QSettings().setValue(QStringLiteral("exportDirectory"), QStringLiteral("/old"));
    }
    ~RenderingExport() { QSettings().remove(QStringLiteral("exportDirectory")); }
    // Hands the prompter an accepted directory answer naming the temporary folder.
    void answerDirectory()
    {
        VxPromptAnswer a;
        a.accepted = true;
        a.directory = dir.path();
        prompter.answer(a);
    }
    QString file(const char* name) const { return QDir(dir.path()).filePath(QLatin1String(name)); }
    // Plain file names in the temporary folder, sorted by name, so comparisons do not depend on
    // listing order.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
    QTemporaryDir dir;
    voxira::testing::ScriptedPrompter prompter;
};

} // namespace

TEST(RenderingExportSTL, WritesOneFilePerSurfaceModelAndWarnsOfPoints)
{
    RenderingMediated v;
    RenderingExport x;
    // Two answers are given: the directory for the dialog, then Ok for the warning about the point
    // model.
    x.answerDirectory();
    x.prompter.answerButton(QMessageBox::Ok);
    v.mediator.getExportAction()->trigger();
    ASSERT_EQ(x.prompter.requests().size(), 2u);
    EXPECT_EQ(x.prompter.requests()[0].title, QStringLiteral("Select export directory"));
    // The dialog opens at the remembered directory.
    EXPECT_EQ(x.prompter.requests()[0].directory, QStringLiteral("/old"));
    EXPECT_EQ(x.prompter.requests()[0].fileMode, QFileDialog::Directory);
    // The surface file, beside the mesh it was made of.
    EXPECT_EQ(x.files(), (QStringList{QStringLiteral("rendered-contours.qm"),
                                      QStringLiteral("rendered-contours.stl")}));
    QFile f(x.file("rendered-contours.stl"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The STL is written as ASCII, which starts with the keyword "solid".
    EXPECT_TRUE(f.readLine().startsWith("solid"));
    EXPECT_EQ(x.prompter.requests()[1].title, QStringLiteral("STL export"));
    EXPECT_EQ(
        x.prompter.requests()[1].text,
        QStringLiteral("STL supports only surface objects\n Point models could not be saved"));
    // After a successful export the setting holds the chosen folder's absolute path.
    EXPECT_EQ(QSettings().value(QStringLiteral("exportDirectory")).toString(),
              QDir(x.dir.path()).absolutePath());
}

TEST(RenderingExportSTL, ATypedFolderReceivesTheFilesAndIsRemembered)
{
    RenderingMediated v;
    RenderingExport x;
    // A root window exists so that the status message shown after the export can be read from it.
    auto root = std::make_unique<VxRootWindow>();
    const QString out = QDir(x.dir.path()).filePath(QStringLiteral("typed"));
    ASSERT_TRUE(QDir().mkpath(out));
    QSettings().setValue(QStringLiteral("exportDirectory"), x.dir.path());
    // File requests are shown as real dialogs, so the folder is typed into the dialog by the
    // driver rather than answered by the prompter.
    x.prompter.showDialogs(VxPromptRequest::Kind::File);
    x.prompter.answerButton(QMessageBox::Ok); // the point model's warning
    {
        // The driver lives only for the export call and types `out` into the modal dialog when it
        // appears.
        ModalDialogDriver driver([&](QWidget* w) { voxira::testing::typeIntoFileDialog(w, out); });
        v.mediator.export2AsciiSTL();
    }
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("rendered-contours.qm"),
                           QStringLiteral("rendered-contours.stl")}));
    EXPECT_TRUE(x.files().isEmpty()) << "nothing where the dialog started";
    EXPECT_EQ(QSettings().value(QStringLiteral("exportDirectory")).toString(), out);
    // Only the contour model counts as exported; the point model is skipped with a warning.
    EXPECT_EQ(voxira::testing::rootStatusMessage(*root), "Exported 1 model to " + out);
}

TEST(RenderingExportSTL, AFileThatCannotBeWrittenIsNamedWithTheReason)
{
    RenderingMediated v;
    RenderingExport x;
    // A folder that went away after it was chosen.
    const QString gone = QDir(x.dir.path()).filePath(QStringLiteral("gone"));
    VxPromptAnswer chosen;
    chosen.accepted = true;
    chosen.directory = gone;
    // The answers are chained: the missing folder for the dialog, then Ok for the error box.
    x.prompter.answer(chosen).answerButton(QMessageBox::Ok);
    v.mediator.export2AsciiSTL();
    ASSERT_EQ(x.prompter.requests().size(), 2u);
    EXPECT_EQ(x.prompter.last().title, QStringLiteral("STL export: write error"));
    // The first file written is the mesh file, so the error names that file with the system's
    // reason and ends the export.
    EXPECT_EQ(x.prompter.last().text,
              gone + QStringLiteral("/rendered-contours.qm:\n\nCannot open file for writing: "
                                    "No such file or directory."
                                    "\n\nExport to STL interrupted."));
}

TEST(RenderingExportSTL, AnExistingFileStopsTheExport)
{
    RenderingMediated v;
    // A second surface model gives the export more than one model to write.
    Model* second = v.doc.addModel(Primitive::Polygon, "second");
    v.doc.addSquare(second, 0);
    RenderingExport x;
    {
        // The file is only created and closed, leaving an empty STL file of the name the export
        // would use.
        QFile existing(x.file("rendered-contours.stl"));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    x.answerDirectory();
    x.prompter.answerButton(QMessageBox::Ok);
    v.mediator.export2AsciiSTL();
    ASSERT_EQ(x.prompter.requests().size(), 2u);
    EXPECT_EQ(x.prompter.requests()[1].title, QStringLiteral("STL export: write error"));
    EXPECT_EQ(x.prompter.requests()[1].text,
              x.file("rendered-contours.stl") +
                  QStringLiteral(":\n\nfile already exists.\n\nExport to STL interrupted."));
    // The existing file ends the export before anything is written, not even the contour mesh file
    // or the second model's files.
    EXPECT_EQ(x.files(), QStringList{QStringLiteral("rendered-contours.stl")})
        << "no later file is written";
}

TEST(RenderingExportSTL, NamesModelsWithContoursAtEqualDepths)
{
    RenderingMediated v;
    // Both squares of this model lie on slice 1.
    Model* flat = v.doc.addModel(Primitive::Polygon, "flat");
    v.doc.addSquare(flat, 1, 4);
    v.doc.addSquare(flat, 1, 8);
    // The point model becomes a polyline, so the second prompt carries only the equal-depth
    // notice.
    v.doc.points->getProperties().setPrimitive(Primitive::Polyline);
    RenderingExport x;
    x.answerDirectory();
    x.prompter.answerButton(QMessageBox::Ok);
    v.mediator.export2AsciiSTL();
    ASSERT_EQ(x.prompter.requests().size(), 2u);
    EXPECT_EQ(x.prompter.requests()[1].text,
              QStringLiteral("Not exported, contours at equal depths: flat"));
    EXPECT_FALSE(x.files().contains(QStringLiteral("rendered-flat.stl")));
}

TEST(RenderingExportSTL, ACancelledDialogKeepsTheDirectory)
{
    RenderingMediated v;
    RenderingExport x;
    // A default answer is not accepted, so the export stops after the one dialog.
    x.prompter.answer(VxPromptAnswer());
    v.mediator.export2AsciiSTL();
    EXPECT_EQ(x.prompter.requests().size(), 1u);
    EXPECT_TRUE(x.files().isEmpty());
    // A cancelled dialog leaves the remembered directory as it was.
    EXPECT_EQ(QSettings().value(QStringLiteral("exportDirectory")).toString(),
              QStringLiteral("/old"));
}
