/*
 * Tests how a stack document reacts to broadcast events and how its flag, file name, save and
 * destruction behave. It checks which events about its own stack, slices, models, items and poses
 * mark it modified and produce a stack-modify event. It also checks how slice spacing and
 * calibration events are re-sent as stack events. Events go out through VxEventClient::broadcast,
 * and a RecordingClient copies what it receives into an EventRecord log. stackModifiedStacks
 * reduces that log to the stacks named by modify events. StackDocument builds a small stack with
 * one slice, model, item and pose, so that each kind of event has a subject.
 */
#include <gtest/gtest.h>

#include <QMetaType>
#include <QVariant>

#include <filesystem>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Pose.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxEvents.h"
#include "gui/shell/VxStack.h"
#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/LoggingAction.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

using namespace voxira;
using voxira::testing::EventRecord;
using voxira::testing::RecordingClient;

namespace {

// A stack with one slice, one model with an item on that slice, and one pose.
struct StackDocument {
    VxStack stack;
    StackSlice* slice;
    Model* model;
    ModelItem* item;
    Pose* pose;

    // Builds the parts in dependency order: the slice first, because the item is placed on it; the
    // pose is given this stack as its owner before being added.
    explicit StackDocument(const char* name)
    {
        stack.setName(name);
        slice = voxira::test::addSlice(stack, 20, 10, "slice-a");
        model = voxira::test::newModel(0);
        stack.addModel(model);
        item = voxira::test::newItem(model, slice, {{1, 1}, {5, 1}, {5, 5}});
        pose = new Pose;
        // The owner link is what ties pose events to this stack; a pose without an owner concerns
        // no stack, as the ownerless pose test shows.
        pose->setOwner(&stack);
        stack.addPose(pose);
    }
};

// The stacks that the modify events of the log were about.
std::vector<const VxStack*> stackModifiedStacks(const std::vector<EventRecord>& log)
{
    std::vector<const VxStack*> stacks;
    // Only modify-event records count; every other event in the log is ignored.
    for (const auto& r : log)
        if (r.code == VxStackModifyEvent::Code) stacks.push_back(r.stack);
    return stacks;
}

} // namespace

TEST(VxStack, EventsAboutItsOwnDataMarkItModified)
{
    StackDocument a("A");
    StackDocument b("B");
    std::vector<EventRecord> log;
    RecordingClient watcher("W", log);

    using Make = std::function<std::unique_ptr<VxEvent>(StackDocument&)>;
    // Each row builds an event about document a and states whether a's stack must announce itself
    // modified in reply.
    struct Row {
        const char* name;
        Make make;
        bool modifies;
    };
    auto ev = [](auto* e) { return std::unique_ptr<VxEvent>(e); };
    const Row rows[] = {
        {"stack name", [&](StackDocument& d) { return ev(new VxStackNameEvent(&d.stack)); }, true},
        {"stack spacing",
         [&](StackDocument& d) { return ev(new VxStackSliceSpacingEvent(&d.stack)); }, true},
        {"stack calibration",
         [&](StackDocument& d) { return ev(new VxStackImageCalibrationEvent(&d.stack)); }, true},
        {"slice annotation",
         [&](StackDocument& d) { return ev(new VxSliceAnnotationEvent(d.slice)); }, true},
        {"slice name", [&](StackDocument& d) { return ev(new VxSliceNameEvent(d.slice)); }, true},
        {"slice spacing", [&](StackDocument& d) { return ev(new VxSliceSpacingEvent(d.slice)); },
         true},
        {"slice calibration",
         [&](StackDocument& d) { return ev(new VxSliceImageCalibrationEvent(d.slice)); }, true},
        {"model create", [&](StackDocument& d) { return ev(new VxModelCreateEvent(d.model)); },
         true},
        {"model delete", [&](StackDocument& d) { return ev(new VxModelDeleteEvent(d.model)); },
         true},
        {"item create", [&](StackDocument& d) { return ev(new VxModelItemCreateEvent(d.item)); },
         true},
        {"item delete", [&](StackDocument& d) { return ev(new VxModelItemDeleteEvent(d.item)); },
         true},
        {"item vertex", [&](StackDocument& d) { return ev(new VxModelItemVertexEvent(d.item)); },
         true},
        {"item attribute",
         [&](StackDocument& d) { return ev(new VxModelItemAttributeEvent(d.item)); }, true},
        {"item convert", [&](StackDocument& d) { return ev(new VxModelItemConvertEvent(d.item)); },
         true},
        {"pose create", [&](StackDocument& d) { return ev(new VxPoseCreateEvent(d.pose)); }, true},
        {"pose delete", [&](StackDocument& d) { return ev(new VxPoseDeleteEvent(d.pose)); }, true},
        {"stack open", [&](StackDocument& d) { return ev(new VxStackOpenEvent(&d.stack)); }, false},
        {"stack close", [&](StackDocument& d) { return ev(new VxStackCloseEvent(&d.stack)); },
         false},
        {"stack file name",
         [&](StackDocument& d) { return ev(new VxStackFileNameEvent(&d.stack)); }, false},
        {"stack registration",
         [&](StackDocument& d) { return ev(new VxStackRegistrationEvent(&d.stack)); }, false},
        {"slice lock", [&](StackDocument& d) { return ev(new VxSliceLockEvent(d.slice)); }, false},
        {"item selection",
         [&](StackDocument& d) { return ev(new VxSliceItemSelectionEvent(d.slice)); }, false},
        {"model properties",
         [&](StackDocument& d) { return ev(new VxModelPropertiesEvent(d.model)); }, false},
        {"item select", [&](StackDocument& d) { return ev(new VxModelItemSelectEvent(d.item)); },
         false},
    };
    // The log is cleared for each row so that each expectation sees only that event's
    // consequences. Document b is never a subject, so its stack must never appear.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        auto event = row.make(a);
        VxEventClient::broadcast(*event);
        // A modifying event must produce exactly one modify event naming a's stack. Open, close,
        // file name, registration, lock, selection and model-property events must produce none.
        const std::vector<const VxStack*> expected =
            row.modifies ? std::vector<const VxStack*>{&a.stack} : std::vector<const VxStack*>{};
        EXPECT_EQ(stackModifiedStacks(log), expected);
    }
}

TEST(VxStack, ItemsOnNoSliceAndPosesOfNoOwnerConcernNoStack)
{
    StackDocument a("A");
    std::vector<EventRecord> log;
    RecordingClient watcher("W", log);
    // An item on no slice, a pose with no owner and a slice event with a null slice cannot be
    // traced to any stack, so none of them may produce a modify event.
    ModelItem loose;
    Pose ownerless;
    VxModelItemCreateEvent create(&loose);
    VxPoseDeleteEvent pose(&ownerless);
    VxSliceNameEvent noSlice(nullptr);
    VxEventClient::broadcast(create);
    VxEventClient::broadcast(pose);
    VxEventClient::broadcast(noSlice);
    EXPECT_TRUE(stackModifiedStacks(log).empty());
}

TEST(VxStack, SliceSpacingIsReannouncedAsAStackEventThatMarksTheStack)
{
    StackDocument a("A");
    StackDocument b("B");
    // A second slice makes the recomputed depth list hold two entries; before the spacing event
    // the reconstruction holds none.
    voxira::test::addSlice(a.stack, 20, 10, "slice-b");
    ASSERT_EQ(a.stack.getReconstruction().getDepths().getSize(), 0); // not computed yet
    std::vector<EventRecord> log;
    RecordingClient watcher("W", log);
    VxSliceSpacingEvent event(a.slice);
    VxEventClient::broadcast(event);
    // Nested deliveries reach the watcher (registered last) innermost first.
    ASSERT_EQ(voxira::testing::eventTrail(log),
              std::vector<std::string>(
                  {"W:stackModifyEvent", "W:stackSliceSpacingEvent", "W:sliceSpacingEvent"}));
    // The re-sent stack event and the modify event come from a's stack, while the original slice
    // event was broadcast with no sender.
    EXPECT_EQ(log[0].sender, &a.stack);
    EXPECT_EQ(log[1].sender, &a.stack);
    EXPECT_EQ(log[2].sender, nullptr);
    EXPECT_EQ(log[1].stack, &a.stack);
    // Only the stack owning the changed slice recomputes its depths and becomes modified; b's
    // stack is left untouched.
    EXPECT_EQ(a.stack.getReconstruction().getDepths().getSize(), 2); // recomputed
    EXPECT_EQ(b.stack.getReconstruction().getDepths().getSize(), 0);
    EXPECT_TRUE(a.stack.isModified());
    EXPECT_FALSE(b.stack.isModified());

    log.clear();
    // Calibration follows the same pattern on b's slice: it is re-sent as a stack image
    // calibration event, followed by a modify event from b's stack.
    VxSliceImageCalibrationEvent calibration(b.slice);
    VxEventClient::broadcast(calibration);
    ASSERT_EQ(voxira::testing::eventTrail(log),
              std::vector<std::string>({"W:stackModifyEvent", "W:stackImageCalibrationEvent",
                                        "W:sliceImageCalibrationEvent"}));
    EXPECT_EQ(log[0].sender, &b.stack);
}

TEST(VxStack, NewItemMakesItsSliceTheLastSegmented)
{
    StackDocument a("A");
    // The new item lies on the second slice, so its create event must make the stack record that
    // slice's name as the last segmented.
    StackSlice* second = voxira::test::addSlice(a.stack, 20, 10, "slice-b");
    ModelItem* item = voxira::test::newItem(a.model, second, {{2, 2}});
    VxModelItemCreateEvent event(item);
    VxEventClient::broadcast(event);
    EXPECT_EQ(a.stack.getLastSegmentedSlice(), "slice-b");
}

TEST(VxStack, FlagAndFileNameSendTheirEvents)
{
    VxStack stack;
    std::vector<EventRecord> log;
    RecordingClient watcher("W", log);
    EXPECT_FALSE(stack.isModified());
    stack.setModified(false); // sent also when unchanged
    stack.setFileName("");    // equal: nothing
    stack.setFileName("/data/a.sdf");
    stack.setFileName("/data/a.sdf");
    stack.setFileName("/data/a.sdf2");
    // setModified(false) sends one modify event even though the flag was already false. Only the
    // two real file-name changes send events; the empty name equal to the initial one and the
    // repeated name send nothing.
    EXPECT_EQ(voxira::testing::eventTrail(log),
              std::vector<std::string>(
                  {"W:stackModifyEvent", "W:stackFileNameEvent", "W:stackFileNameEvent"}));
    for (const auto& r : log)
        EXPECT_EQ(r.sender, &stack);
    EXPECT_EQ(stack.getFileName(), "/data/a.sdf2");
}

TEST(VxStack, StartsQuietAndClearsItsHistoryBeforeTheDocumentGoes)
{
    std::vector<EventRecord> log;
    RecordingClient watcher("W", log);
    std::vector<std::string> actions;
    {
        VxStack stack;
        // Constructing a stack broadcasts nothing.
        EXPECT_TRUE(log.empty());
        ASSERT_NE(stack.getActionHistory(), nullptr);
        ASSERT_NE(stack.getImageServer(), nullptr);
        EXPECT_FALSE(stack.isBeingRegistered());
        EXPECT_TRUE(stack.getFileName().empty());
        // One closed step holding a logging action. After the scope the only record expected is
        // "delete a", so destroying the stack deletes the history's action without any other
        // logged call on it.
        stack.getActionHistory()->openStep();
        stack.getActionHistory()->push(new voxira::testing::LoggingAction("a", actions), false);
        stack.getActionHistory()->closeStep();
    }
    EXPECT_EQ(actions, std::vector<std::string>({"delete a"}));
}

TEST(VxStack, ListItemDataTypesAreRegisteredUnderTheirShortNames)
{
    VxStack stack;
    // Lookups by the bare pointer type names must find the same meta types as the C++ types, so
    // code naming them as strings resolves them.
    EXPECT_EQ(QMetaType::fromName("VxStack*"), QMetaType::fromType<VxStack*>());
    EXPECT_EQ(QMetaType::fromName("StackSlice*"), QMetaType::fromType<StackSlice*>());
    // A stack pointer stored in a QVariant must come back as the same pointer.
    const QVariant v = QVariant::fromValue(&stack);
    EXPECT_EQ(v.value<VxStack*>(), &stack);
}

TEST(VxStack, SaveMarksTheStackUnmodifiedAndOwnedByTheFile)
{
    voxira::testing::TempDir dir;
    VxStack stack;
    stack.setName("saved");
    // Marked modified first so that the save has a flag to clear.
    stack.setModified(true);
    std::vector<EventRecord> log;
    RecordingClient watcher("W", log);
    const std::string path = dir.file("a.sdf");
    ASSERT_TRUE(stack.save(path));
    // A successful save sends a modify event for the cleared flag and a file-name event for the
    // new path, in that order.
    EXPECT_EQ(voxira::testing::eventTrail(log),
              std::vector<std::string>({"W:stackModifyEvent", "W:stackFileNameEvent"}));
    EXPECT_FALSE(stack.isModified());
    EXPECT_EQ(stack.getFileName(), path);
    EXPECT_FALSE(voxira::testing::readBytes(path).empty());

    log.clear();
    ASSERT_TRUE(stack.save(path)); // same name: no file-name event
    // Saving again still resets the flag and sends its event, even though the flag was already
    // false.
    EXPECT_EQ(voxira::testing::eventTrail(log), std::vector<std::string>({"W:stackModifyEvent"}));
}

TEST(VxStack, FailedSaveChangesNeitherTheStackNorTheOldFile)
{
    voxira::testing::TempDir dir;
    const std::string path = dir.file("a.sdf");
    const voxira::testing::Bytes old = {'o', 'l', 'd', '\n'};
    voxira::testing::writeBytes(path, old);
    // The directory loses all write permission, so nothing can be created in it or replaced in it.
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                        std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                        std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    VxStack stack;
    stack.setFileName("/elsewhere/b.sdf");
    stack.setModified(true);
    // The save runs unprivileged so that the permissions apply. The lambda returns the number of
    // the first failed expectation, or 0 when all hold.
    const int result = voxira::testing::runUnprivileged([&] {
        std::vector<EventRecord> log;
        RecordingClient watcher("W", log);
        if (stack.save(path)) return 1;
        // A failed save must keep the modified flag and the previous file name, and send no events
        // at all.
        if (!stack.isModified()) return 2;
        if (stack.getFileName() != "/elsewhere/b.sdf") return 3;
        if (!log.empty()) return 4;
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(voxira::testing::readBytes(path), old);
    // Besides keeping the old content, the directory must hold only the original file, with no
    // partial or extra file left behind.
    EXPECT_EQ(dir.list(), std::vector<std::string>({"a.sdf"}));
}
