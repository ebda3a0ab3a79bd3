#include <gtest/gtest.h>

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QString>

#include <vector>

#include "core/imaging/Image.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/views/VxSliceEditToolEnvironment.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"
#include "gui/views/VxSliceEditWidgetMediatorCreationDelegate.h"
#include "gui/views/VxSliceEditWidgetMediatorSelectionDelegate.h"
#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/gui/views/SliceEditTestSupport.h"
#include "tests/support/ScriptedPrompter.h"

namespace voxira {
namespace {

using test::Pixels;
using testing::ScriptedPrompter;
using testing::SliceSelectEventLog;

// The tools' surroundings without a slice edit view: a bare canvas (never shown) on a slice
// of a plain stack, an image put straight into the canvas's proxy, an undo history of its
// own, and a record of what the tools asked of the view.
struct FakeToolEnvironment : VxSliceEditToolEnvironment {
    FakeToolEnvironment()
    {
        stack.addModel(contours);
        stack.addModel(lines);
        stack.addModel(points);
        canvas.setSlice(slice);
        canvas.getImageProxy()->addImage(&image);
        // A canvas position is the image pixel of the same coordinates.
        canvas.setBestFit(false, false);
        canvas.setZoomFactor(1.0f);
        canvas.setViewOrigin(QPoint(0, 0));
    }

    QObject* getToolOwner() override { return &owner; }
    VxSliceEditWidgetCanvas* getSliceEditCanvas() const override { return &canvas; }
    VxActionHistory& getSliceHistory(StackSlice& s) override
    {
        historySlices.push_back(&s);
        return history;
    }
    void setModeText(const QString& text) override { modes.push_back(text); }
    void requestLock(bool locked) override { locks.push_back(locked); }
    void suspendEditActions(bool suspended) override { suspensions.push_back(suspended); }

    // Sends a mouse event to the tool as the canvas would; true when the tool stops it.
    static bool mouse(VxImageWidgetMediatorDelegate& tool, QEvent::Type type, QPoint at,
                      Qt::MouseButtons buttons = Qt::LeftButton)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), QPointF(at), button, buttons, Qt::NoModifier);
        event.setAccepted(false);
        return tool.processEvent(&event);
    }

    // Destroyed in reverse order: the tools (children of the owner) go first, the stack last.
    Stack stack;
    Model* contours = test::newModel(Primitive::Polygon, "contours");
    Model* lines = test::newModel(Primitive::Polyline, "lines");
    Model* points = test::newModel(Primitive::Polypoint, "points");
    StackSlice* slice = test::addSlice(stack, 40, 30, "s0");
    VxActionHistory history;
    Image image{40, 30, 8};
    mutable VxSliceEditWidgetCanvas canvas;
    std::vector<StackSlice*> historySlices;
    std::vector<QString> modes;
    std::vector<bool> locks;
    std::vector<bool> suspensions;
    QObject owner;
};

TEST(SliceEditToolEnvironment, CreationDrawsIntoTheEnvironmentWithoutAView)
{
    const Pixels square = {{5, 5}, {20, 5}, {20, 15}, {5, 15}};
    const struct {
        const char* name;
        const char* model;
        Pixels clicks;
        // Empty when the item is created.
        const char* warning;
    } cases[] = {
        {"closed contour", "contours", square, ""},
        {"open contour", "lines", {{5, 5}, {20, 5}}, ""},
        {"point set", "points", {{7, 8}}, ""},
        {"closed contour of two points",
         "contours",
         {{5, 5}, {20, 5}},
         "Cannot create a closed contour with less than 3 points.\n\nCreation canceled."},
        {"open contour of one point",
         "lines",
         {{5, 5}},
         "Cannot create an open contour with less than 2 points.\n\nCreation canceled."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeToolEnvironment env;
        ScriptedPrompter prompter;
        const bool refused = *c.warning != '\0';
        if (refused) prompter.answerButton(QMessageBox::Ok);
        auto* tool = new VxSliceEditWidgetMediatorCreationDelegate(&env);
        EXPECT_EQ(tool->parent(), &env.owner);

        tool->activate(QString::fromLatin1(c.model));
        ASSERT_TRUE(tool->isActive());
        EXPECT_EQ(env.canvas.getEditedItem(), tool->getItem());
        // All clicks but the last are presses; the last is the double click that ends.
        for (std::size_t i = 0; i + 1 < c.clicks.size(); ++i) {
            const QPoint at(c.clicks[i].first, c.clicks[i].second);
            EXPECT_TRUE(env.mouse(*tool, QEvent::MouseButtonPress, at));
            env.mouse(*tool, QEvent::MouseButtonRelease, at, Qt::NoButton);
        }
        const QPoint last(c.clicks.back().first, c.clicks.back().second);
        EXPECT_TRUE(env.mouse(*tool, QEvent::MouseButtonDblClick, last));

        EXPECT_FALSE(tool->isActive());
        EXPECT_EQ(env.canvas.getEditedItem(), nullptr);
        EXPECT_EQ(env.modes, (std::vector<QString>{"CREATE", "READY"}));
        EXPECT_EQ(env.locks, (std::vector<bool>{true, false}));
        EXPECT_TRUE(env.suspensions.empty());
        EXPECT_EQ(env.historySlices, std::vector<StackSlice*>{env.slice});
        if (refused) {
            ASSERT_EQ(prompter.requests().size(), 1u);
            EXPECT_EQ(prompter.last().title, "User error");
            EXPECT_EQ(prompter.last().text, c.warning);
            EXPECT_EQ(prompter.last().parent, &env.canvas);
            EXPECT_EQ(env.slice->getNumItems(), 0);
            EXPECT_FALSE(env.history.canUndo());
            continue;
        }
        ASSERT_EQ(env.slice->getNumItems(), 1);
        const ModelItem& item = *env.slice->getItem(0);
        EXPECT_EQ(item.getModel()->getName(), c.model);
        EXPECT_EQ(test::pixelsOf(item.getVertices()), c.clicks);
        // One undo step of the environment's history takes it back.
        ASSERT_TRUE(env.history.canUndo());
        env.history.undo();
        EXPECT_EQ(env.slice->getNumItems(), 0);
        EXPECT_FALSE(env.history.canUndo());
    }
}

TEST(SliceEditToolEnvironment, SelectionSelectsAndRemovesWithoutAView)
{
    FakeToolEnvironment env;
    const Pixels square = {{5, 5}, {20, 5}, {20, 15}, {5, 15}};
    ModelItem* item = test::newItem(env.contours, env.slice, square);
    auto* tool = new VxSliceEditWidgetMediatorSelectionDelegate(&env);
    tool->activate();

    // A click on an edge selects the whole contour and tells the rest of the program.
    SliceSelectEventLog log;
    EXPECT_TRUE(env.mouse(*tool, QEvent::MouseButtonPress, QPoint(12, 5)));
    EXPECT_TRUE(env.mouse(*tool, QEvent::MouseButtonRelease, QPoint(12, 5), Qt::NoButton));
    EXPECT_TRUE(item->getSelection().isFull());
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].slice, env.slice);
    EXPECT_EQ(log.events[0].sender, tool);
    EXPECT_EQ(log.events[0].numItems, 1);
    EXPECT_FALSE(env.history.canUndo());

    // The removal is one step of the environment's history.
    tool->removeSelection();
    EXPECT_EQ(env.slice->getNumItems(), 0);
    EXPECT_EQ(env.historySlices, std::vector<StackSlice*>{env.slice});
    ASSERT_TRUE(env.history.canUndo());
    env.history.undo();
    ASSERT_EQ(env.slice->getNumItems(), 1);
    EXPECT_EQ(test::pixelsOf(env.slice->getItem(0)->getVertices()), square);
    // The tool asked nothing else of the view.
    EXPECT_TRUE(env.modes.empty());
    EXPECT_TRUE(env.locks.empty());
    EXPECT_TRUE(env.suspensions.empty());
    tool->deactivate();
}

} // namespace
} // namespace voxira
