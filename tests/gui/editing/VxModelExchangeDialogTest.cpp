/*
 * Tests the model transfer dialog that copies models between two open stacks. It checks when a
 * pair of stacks is refused, how a copy is built, how name clashes are settled, how a replace is
 * undone, and how the dialog's size and position are kept. The fixture opens stacks A and B with
 * matching slices and gives A three models. Tests call open(), then chooseStacks(), then
 * transferRight(). Modal action dialogs are answered by a polling timer, and message boxes by the
 * ScriptedPrompter, which must be primed before the click that raises them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/VxModelExchangeActionDialog.h"
#include "gui/editing/VxModelExchangeDialog.h"
#include "gui/editing/VxModelListWidget.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxStackListWidget.h"
#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/gui/editing/EditingTestSupport.h"
#include "tests/gui/editing/ModelDialogsTestSupport.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/OpenStacks.h"
#include "tests/support/ScriptedPrompter.h"

using namespace voxira;
using namespace voxira::testing;

namespace {

using ExchangeSizes = std::vector<std::pair<int, int>>; // columns, rows; 0 x 0: no image

// Appends one slice per pair in order. A 0 x 0 pair builds an image-less slice directly and
// attaches it both ways; any other size goes through test::addSlice.
void addExchangeSlices(VxStack* stack, const ExchangeSizes& sizes)
{
    for (const auto& [cols, rows] : sizes) {
        if (cols == 0 && rows == 0) {
            auto* s = new StackSlice;
            s->setStack(stack);
            stack->addSlice(s);
        } else {
            test::addSlice(*stack, cols, rows);
        }
    }
}

// Answers the action dialogs in turn: the button to press, and whether to check " apply for
// all models" first. A dialog without an answer is cancelled and fails the test.
class ExchangeActionAnswers {
public:
    // The answers are used in the given order. The timer fires every 10 ms inside the modal event
    // loop that a transfer opens, so the answers object must exist before the click that shows the
    // first dialog.
    ExchangeActionAnswers(std::initializer_list<std::pair<const char*, bool>> answers)
        : answers_(answers)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(10);
    }
    // Tests put this object in a block, so the destructor runs before the checks that follow and
    // flags any answer left unused.
    ~ExchangeActionAnswers() { EXPECT_TRUE(answers_.empty()) << "action dialogs not shown"; }

    // Holds the title of each action dialog that was handled, including unexpected ones, so a test
    // can count how often it was asked.
    std::vector<QString> titles;

private:
    void poll()
    {
        auto* dialog =
            qobject_cast<VxModelExchangeActionDialog*>(QApplication::activeModalWidget());
        // The timer can fire several times while the same dialog is still modal, so each dialog is
        // marked and handled only once.
        if (!dialog || dialog->property("answered").toBool()) return;
        dialog->setProperty("answered", true);
        titles.push_back(dialog->windowTitle());
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected action dialog " << dialog->windowTitle().toStdString();
            dialog->reject();
            return;
        }
        const auto [button, all] = answers_.front();
        answers_.pop_front();
        // Uses the dialog's first QCheckBox as the "apply for all models" box.
        if (all) dialog->findChild<QCheckBox*>()->setChecked(true);
        click(buttonNamed(dialog, button));
    }

    std::deque<std::pair<const char*, bool>> answers_;
    QTimer timer_;
};

// Joins the itemText of each item, each one followed by ";". Two items give "x;y;", and a model
// without items gives an empty string.
std::string exchangeItemsText(const Model& m)
{
    std::string s;
    for (int i = 0; i < m.getNumItems(); ++i)
        s += itemText(*m.getItem(i)) + ";";
    return s;
}

// Each test starts with no saved "modelTransferDialog" settings. A gets Nucleus with items on
// slices 0 and 2, Axon with one item on slice 1, and an empty Glia. B has no models.
class ModelExchangeTest : public ::testing::Test {
protected:
    ModelExchangeTest()
    {
        QSettings().remove("modelTransferDialog");
        left = stacks.open("A");
        right = stacks.open("B");
        addExchangeSlices(left, {{40, 30}, {40, 30}, {40, 30}});
        addExchangeSlices(right, {{40, 30}, {40, 30}, {40, 30}});
        nucleus = test::newModel(Primitive::Polygon, "Nucleus");
        nucleus->getProperties().setTransparency(90.0f);
        nucleus->getItemProperties().setThickness(4.0f);
        left->addModel(nucleus);
        ModelItem* a = test::newItem(nucleus, left->getSlice(0), {{1, 1}, {8, 1}, {8, 8}});
        a->getProperties().setPointSize(9.0f); // an override, not copied
        // The copy is expected to show "sel 000", so this selection must not carry over.
        EditingDocument::select(a, "010");
        test::newItem(nucleus, left->getSlice(2), {{2, 2}, {6, 2}, {6, 6}});
        axon = test::newModel(Primitive::Polyline, "Axon");
        left->addModel(axon);
        test::newItem(axon, left->getSlice(1), {{3, 3}, {9, 9}});
        glia = test::newModel(Primitive::Polypoint, "Glia");
        left->addModel(glia);
    }

    void open()
    {
        dialog = std::make_unique<VxModelExchangeDialog>();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // Rows follow the open order, so row 0 is A and row 1 is B.
    void chooseStacks(int leftRow, int rightRow)
    {
        clickRow(dialog->leftStackList()->getListWidget(), leftRow);
        clickRow(dialog->rightStackList()->getListWidget(), rightRow);
    }

    // ">" after selecting the names on the left.
    void transferRight(const QStringList& names)
    {
        clickNames(dialog->leftModelList(), names);
        EXPECT_TRUE(dialog->toRightButton()->isEnabled());
        EXPECT_FALSE(dialog->toLeftButton()->isEnabled());
        click(dialog->toRightButton());
    }

    Model* rightModel(int k) const { return right->getModel(k); }

    OpenStacks stacks;
    VxStack* left;
    VxStack* right;
    Model* nucleus;
    Model* axon;
    Model* glia;
    std::vector<EventRecord> log;
    // Records the events the stacks send into log. The copy test filters this log for the events a
    // transfer sends.
    RecordingClient client{"c", log};
    ScriptedPrompter prompter;
    std::unique_ptr<VxModelExchangeDialog> dialog;
};

} // namespace

// Each case builds fresh stacks and a fresh dialog, chooses A on the left and then B on the right.
// The model lists stay disabled until both sides hold compatible stacks. Slice counts of 10 and 12
// raise the size warning. Any per-slice size difference, or an image on one side only, raises the
// image warning. Two image-less slices at the same index still match.
TEST(VxModelExchangeDialog, ChoosingStacksChecksSliceCountAndImageSizes)
{
    struct Case {
        const char* what;
        ExchangeSizes first;  // the slices of A, chosen on the left
        ExchangeSizes second; // the slices of B, chosen on the right after A
        QString warning;      // empty: compatible
    };
    const ExchangeSizes three = {{40, 30}, {40, 30}, {40, 30}};
    const QString sizes =
        QStringLiteral("Stack size error:\n\nStacks \"B\" and \"A\" have different sizes");
    const QString images = QStringLiteral(
        "Image size error.\n\nStacks \"B\" and \"A\" have slices with different image sizes");
    const std::vector<Case> cases = {
        {"same slices", three, three, {}},
        {"10 and 12 slices", ExchangeSizes(10, {40, 30}), ExchangeSizes(12, {40, 30}), sizes},
        {"third slice wider", three, {{40, 30}, {40, 30}, {41, 30}}, images},
        {"rows differ", three, {{40, 30}, {40, 31}, {40, 30}}, images},
        {"a slice without image", three, {{40, 30}, {0, 0}, {40, 30}}, images},
        {"both without image", {{40, 30}, {0, 0}}, {{40, 30}, {0, 0}}, {}},
    };
    for (const Case& c : cases) {
        OpenStacks stacks;
        ScriptedPrompter prompter;
        VxStack* a = stacks.open("A");
        VxStack* b = stacks.open("B");
        addExchangeSlices(a, c.first);
        addExchangeSlices(b, c.second);
        a->addModel(test::newModel(Primitive::Polygon, "m"));
        VxModelExchangeDialog dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_FALSE(dialog.leftModelList()->isEnabled()) << c.what;
        EXPECT_FALSE(dialog.toRightButton()->isEnabled()) << c.what;
        clickRow(dialog.leftStackList()->getListWidget(), 0);
        EXPECT_EQ(listTexts(dialog.leftModelList()), QStringList({"m"})) << c.what;
        EXPECT_FALSE(dialog.leftModelList()->isEnabled()) << c.what; // one side only
        // The warning box is modal and opens during the click below, so its answer has to be
        // queued first.
        if (!c.warning.isEmpty()) prompter.answerButton(QMessageBox::Ok);
        clickRow(dialog.rightStackList()->getListWidget(), 1);
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(prompter.requests().empty()) << c.what;
            EXPECT_TRUE(dialog.leftModelList()->isEnabled()) << c.what;
            EXPECT_TRUE(dialog.rightModelList()->isEnabled()) << c.what;
            EXPECT_TRUE(dialog.findChildren<QLabel*>().size() > 0);
        } else {
            ASSERT_EQ(prompter.requests().size(), 1u) << c.what;
            const VxPromptRequest& r = prompter.last();
            EXPECT_EQ(r.text, c.warning) << c.what;
            EXPECT_EQ(r.title, QCoreApplication::applicationName());
            EXPECT_EQ(r.icon, QMessageBox::Warning);
            EXPECT_EQ(r.parent, &dialog);
            EXPECT_TRUE(r.plainText);
            // A refused pair clears the right-hand choice, keeps both lists unusable and leaves
            // the right list empty.
            EXPECT_TRUE(dialog.rightStackList()->getSelectedStacks().empty()) << c.what;
            EXPECT_FALSE(dialog.leftModelList()->isEnabled()) << c.what;
            EXPECT_EQ(dialog.rightModelList()->count(), 0) << c.what;
        }
        EXPECT_FALSE(dialog.toRightButton()->isEnabled()) << c.what;
    }
}

// Choosing A on both sides clears the right-hand choice without any prompt. A then pairs with B as
// usual.
TEST_F(ModelExchangeTest, TheSameStackTwiceIsRefusedSilently)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), "Model transfer");
    EXPECT_EQ(listTexts(dialog->leftStackList()->getListWidget()), QStringList({"A", "B"}));
    chooseStacks(0, 0);
    EXPECT_TRUE(prompter.requests().empty());
    EXPECT_TRUE(dialog->rightStackList()->getSelectedStacks().empty());
    EXPECT_FALSE(dialog->leftModelList()->isEnabled());
    clickRow(dialog->rightStackList()->getListWidget(), 1);
    EXPECT_TRUE(dialog->leftModelList()->isEnabled());
    // The models were added as Nucleus, Axon, Glia, but the list shows them sorted by name.
    EXPECT_EQ(listTexts(dialog->leftModelList()), QStringList({"Axon", "Glia", "Nucleus"}));
    const auto labels = dialog->findChildren<QLabel*>();
    QStringList texts;
    for (const QLabel* l : labels)
        texts.append(l->text());
    EXPECT_TRUE(texts.contains("Models in A"));
    EXPECT_TRUE(texts.contains("Models in B"));
}

TEST_F(ModelExchangeTest, ACopyHasTheModelsValuesAndPlainItemsOnTheSameSlices)
{
    open();
    chooseStacks(0, 1);
    // The log is cleared so that only events sent by the transfer are counted below.
    log.clear();
    transferRight({"Nucleus"});
    ASSERT_EQ(right->getNumModels(), 1);
    const Model* copy = rightModel(0);
    EXPECT_EQ(copy->getName(), "Nucleus");
    EXPECT_EQ(copy->getProperties().getTransparency(), 90.0f);
    EXPECT_EQ(copy->getItemProperties().getThickness(), 4.0f);
    // No overrides, no selection, slices of the same index.
    EXPECT_EQ(exchangeItemsText(*copy),
              "Nucleus:(1,1)(8,1)(8,8) sel 000;Nucleus:(2,2)(6,2)(6,6) sel 000;");
    // Items go to the slice with the same index on the target: slices 0 and 2 here.
    EXPECT_EQ(copy->getItem(0)->getSlice(), right->getSlice(0));
    EXPECT_EQ(copy->getItem(1)->getSlice(), right->getSlice(2));
    EXPECT_EQ(right->getSlice(0)->getNumItems(), 1);
    // Moving the source item's first vertex to (5,5) leaves the copy at (1,1).
    nucleus->getItem(0)->moveVertex(0, test::xy(5, 5)); // the copy's vertices are its own
    EXPECT_EQ(test::pixelsOf(copy->getItem(0)->getVertices()).front(), std::make_pair(1, 1));
    EXPECT_TRUE(right->isModified());
    // A copy is marked as a modification of B, but it leaves nothing to undo.
    EXPECT_FALSE(right->getActionHistory()->canUndo());
    std::vector<std::string> sent;
    for (const EventRecord& r : log)
        if (r.sender && r.code != VxStackModifyEvent::Code) sent.push_back(r.handler);
    EXPECT_EQ(sent, std::vector<std::string>(
                        {"modelCreateEvent", "modelItemCreateEvent", "modelItemCreateEvent"}));
    EXPECT_EQ(listTexts(dialog->rightModelList()), QStringList({"Nucleus"}));
    // The selection and buttons stay; the other side mirrors.
    EXPECT_TRUE(dialog->toRightButton()->isEnabled());
    // Choosing on the right clears the left selection and swaps which arrow is enabled.
    clickName(dialog->rightModelList(), "Nucleus");
    EXPECT_TRUE(dialog->leftModelList()->selectedItems().isEmpty());
    EXPECT_TRUE(dialog->toLeftButton()->isEnabled());
    EXPECT_FALSE(dialog->toRightButton()->isEnabled());
}

// Before each case, B holds "Nucleus" with one item on slice 0, plus "Nucleus (copy)". Duplicate
// appends " (copy)" until the name is free, giving "Nucleus (copy) (copy)". Append adds the
// source's two items after the existing item, so slice 0 then holds 2 items. Cancel leaves B
// unchanged. None of the three can be undone.
TEST_F(ModelExchangeTest, AClashIsSettledByTheActionDialog)
{
    struct Case {
        const char* button;
        std::vector<std::string> names; // the right stack's models afterwards
        const char* items;              // the items of the right stack's first "Nucleus"
        int onFirstSlice;               // items on the right stack's first slice
    };
    const std::vector<Case> cases = {
        {"Duplicate",
         {"Nucleus", "Nucleus (copy)", "Nucleus (copy) (copy)"},
         "Nucleus:(7,7)(9,7)(9,9) sel 000;",
         2},
        {"Append",
         {"Nucleus", "Nucleus (copy)"},
         "Nucleus:(7,7)(9,7)(9,9) sel 000;Nucleus:(1,1)(8,1)(8,8) sel 000;Nucleus:(2,2)(6,2)(6,6) "
         "sel 000;",
         2},
        {"Cancel", {"Nucleus", "Nucleus (copy)"}, "Nucleus:(7,7)(9,7)(9,9) sel 000;", 1},
    };
    for (const Case& c : cases) {
        // B's models are cleared on each pass, and open() replaces the dialog, so the cases don't
        // depend on each other.
        while (right->getNumModels() > 0)
            right->deleteModel(0);
        Model* old = test::newModel(Primitive::Polygon, "Nucleus");
        right->addModel(old);
        test::newItem(old, right->getSlice(0), {{7, 7}, {9, 7}, {9, 9}});
        right->addModel(test::newModel(Primitive::Polygon, "Nucleus (copy)"));
        open();
        chooseStacks(0, 1);
        {
            ExchangeActionAnswers answers({{c.button, false}});
            transferRight({"Nucleus"});
            EXPECT_EQ(answers.titles, std::vector<QString>({"Action for Nucleus"})) << c.button;
        }
        std::vector<std::string> names;
        for (int i = 0; i < right->getNumModels(); ++i)
            names.push_back(rightModel(i)->getName());
        EXPECT_EQ(names, c.names) << c.button;
        EXPECT_EQ(exchangeItemsText(*rightModel(0)), c.items) << c.button;
        EXPECT_EQ(right->getSlice(0)->getNumItems(), c.onFirstSlice) << c.button;
        EXPECT_EQ(dialog->rightModelList()->count(), static_cast<int>(c.names.size())) << c.button;
        EXPECT_FALSE(right->getActionHistory()->canUndo()) << c.button;
    }
}

// B's "Nucleus" is a polyline with one item on slice 1. Replace asks the prompter to confirm
// deleting that item, and the queued Yes confirms it. Afterwards only the polygon copy remains,
// and slice 1 is empty.
TEST_F(ModelExchangeTest, ReplaceIsOneUndoStepThatKeepsTheOldModel)
{
    Model* old = test::newModel(Primitive::Polyline, "Nucleus");
    right->addModel(old);
    test::newItem(old, right->getSlice(1), {{7, 7}, {9, 9}});
    open();
    chooseStacks(0, 1);
    prompter.answerButton(QMessageBox::Yes);
    {
        ExchangeActionAnswers answers({{"Replace", false}});
        transferRight({"Nucleus"});
    }
    EXPECT_EQ(prompter.last().text, "Deleting model \"Nucleus\" will delete 1 item(s).");
    EXPECT_EQ(prompter.last().title, "Confirm deletion");
    ASSERT_EQ(right->getNumModels(), 1);
    EXPECT_EQ(rightModel(0)->getProperties().getPrimitive(), Primitive::Polygon);
    EXPECT_EQ(right->getSlice(1)->getNumItems(), 0);
    EXPECT_EQ(listTexts(dialog->rightModelList()), QStringList({"Nucleus"}));

    // One undo restores the old model next to the copy, after it at index 1, together with its
    // item. After that there is nothing left to undo, so the copy itself is not undoable.
    right->getActionHistory()->undo();
    EXPECT_FALSE(right->getActionHistory()->canUndo());
    ASSERT_EQ(right->getNumModels(), 2);
    EXPECT_EQ(rightModel(1), old); // beside the copy, last
    EXPECT_EQ(right->getSlice(1)->getNumItems(), 1);
}

// Axon and Nucleus clash and Glia doesn't. Checking "apply for all" on the first dialog answers
// both clashes with Duplicate after a single question. Glia is copied without asking.
TEST_F(ModelExchangeTest, ApplyForAllAsksOnceAndACancelSkipsOneModel)
{
    right->addModel(test::newModel(Primitive::Polygon, "Nucleus"));
    right->addModel(test::newModel(Primitive::Polyline, "Axon"));
    open();
    chooseStacks(0, 1);
    {
        ExchangeActionAnswers answers({{"Duplicate", true}});
        transferRight({"Axon", "Glia", "Nucleus"});
        EXPECT_EQ(answers.titles.size(), 1u);
    }
    EXPECT_EQ(listTexts(dialog->rightModelList()),
              QStringList({"Axon", "Axon (copy)", "Glia", "Nucleus", "Nucleus (copy)"}));

    // Without "apply for all": each clash asks; cancelling skips only that model.
    {
        // Each clash now asks in turn. Cancel skips Axon, so its right-hand model keeps 0 items.
        // Append gives the empty right-hand Nucleus the source's 2 items.
        ExchangeActionAnswers answers({{"Cancel", false}, {"Append", false}});
        transferRight({"Axon", "Nucleus"});
        EXPECT_EQ(answers.titles.size(), 2u);
    }
    EXPECT_EQ(right->getModel(right->getModelIndex("Axon"))->getNumItems(), 0);
    EXPECT_EQ(right->getModel(right->getModelIndex("Nucleus"))->getNumItems(), 2);
}

TEST_F(ModelExchangeTest, ReopensWherePlacedAndAtTheSizeGiven)
{
    open();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // By default the dialog takes a third of the available screen in each direction, rounded: 1920
    // x 1080 gives 640 x 360.
    EXPECT_EQ(dialog->size(), QSize(qRound(screen.width() / 3.0), qRound(screen.height() / 3.0)));
    dialog->move(60, 45);
    dialog->resize(420, 310);
    // The wait lets the move and resize events arrive. The position is then read back rather than
    // assumed to be (60,45).
    QTest::qWait(20);
    const QPoint placed = dialog->pos();
    // Destroying the dialog stores its size under "modelTransferDialog/size". The next open()
    // restores both the size and the position.
    dialog.reset();
    EXPECT_EQ(QSettings().value("modelTransferDialog/size").toSize(), QSize(420, 310));
    open();
    EXPECT_EQ(dialog->pos(), placed);
    EXPECT_EQ(dialog->size(), QSize(420, 310));
}
