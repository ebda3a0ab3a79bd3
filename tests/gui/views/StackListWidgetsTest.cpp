/*
 * Tests the slice list and stack list widgets against real stacks. The slice list shows the last
 * slice on top with a mark, a spacing icon and a count label, and a slider that tracks the
 * selection. The tests send registration, spacing and name events on the bus and apply slice
 * insertion and deletion actions, then read back the rows, icons, label, slider and selection
 * signal. Events about another stack, and lists that were cleared, must stay as they are.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "core/imaging/ImageSourceFile.h"
#include "core/stack/SliceTransform.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxEventClient.h"
#include "gui/shell/VxSliceInsertionDeletionAction.h"
#include "gui/shell/VxSliceNameEvent.h"
#include "gui/shell/VxSliceSpacingEvent.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackListWidget.h"
#include "gui/shell/VxStackNameEvent.h"
#include "gui/shell/VxStackRegistrationEvent.h"
#include "gui/views/VxSliceListWidget.h"

using namespace voxira;

namespace {

// Sends events as a plain client of the bus.
class ListEventSender : public VxEventClient {};

// A stack of slices named as given, each at the stack's spacing.
void fillListStack(VxStack& stack, const std::vector<std::string>& names)
{
    // The stack's spacing and each slice's position are both 2, so every row's icon starts white.
    stack.setSliceSpacing(2.0f);
    for (const std::string& name : names) {
        auto* slice = new StackSlice;
        slice->setName(name);
        slice->setPixelCalibration(stack.getPixelCalibration());
        slice->setRelativePosition(2.0f);
        slice->setImageSource(ImageSourceFile()); // the reconstruction needs one
        slice->setStack(&stack);
        stack.addSlice(slice);
    }
}

// Row texts from top to bottom, so the last slice comes first.
std::vector<std::string> listRows(const QListWidget& list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list.count(); ++i)
        rows.push_back(list.item(i)->text().toStdString());
    return rows;
}

// The grey level inside the icon of a row.
int listIconGrey(const QListWidget& list, int row)
{
    // Draws the icon at its first available size and takes the grey of its centre pixel.
    const QIcon icon = list.item(row)->data(Qt::DecorationRole).value<QIcon>();
    const QImage image = icon.pixmap(icon.availableSizes().first()).toImage();
    // This is 255 where a slice sits at the stack's spacing, and 128 after slice 1 is moved to 5.
    return qGray(image.pixel(image.width() / 2, image.height() / 2));
}

QString listLabel(const QWidget& widget)
{
    // The first label under the widget, which holds the title and count, such as "Slices [3]".
    return widget.findChild<QLabel*>()->text();
}

} // namespace

TEST(VxSliceListWidget, ShowsTheLastSliceOnTopWithMarksAndCount)
{
    VxStack stack;
    fillListStack(stack, {"a", "b", "c"});
    VxSliceListWidget widget;
    // An empty widget counts zero slices and keeps the slider off until a stack is set.
    EXPECT_EQ(listLabel(widget), "Slices [0]");
    EXPECT_FALSE(widget.getSlider()->isEnabled());

    widget.setStack(stack);
    QListWidget& list = *widget.getListWidget();
    EXPECT_EQ(listRows(list), (std::vector<std::string>{"- c", "- b", "- a"}));
    EXPECT_EQ(listLabel(widget), "Slices [3]");
    EXPECT_TRUE(widget.getSlider()->isEnabled());
    // The slider's range runs over slice indices, so three slices give a maximum of 2.
    EXPECT_EQ(widget.getSlider()->maximum(), 2);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(listIconGrey(list, row), 255);

    // A registered slice, a slice with its own spacing, a renamed slice.
    ListEventSender sender;
    SliceTransform shifted;
    shifted.setShiftX(3);
    // The shift gives slice 0 a transform, which the registration event turns into the "R" mark.
    stack.getSlice(0)->setTransform(shifted);
    VxStackRegistrationEvent registered(&stack);
    sender.send(registered);
    // Slice 0 is the bottom row, row 2.
    EXPECT_EQ(list.item(2)->text(), "R a");
    stack.getSlice(1)->setRelativePosition(5.0f);
    VxSliceSpacingEvent spaced(stack.getSlice(1));
    sender.send(spaced);
    EXPECT_EQ(listIconGrey(list, 1), 128);
    stack.getSlice(0)->setName("first");
    VxSliceNameEvent renamed(stack.getSlice(0));
    sender.send(renamed);
    EXPECT_EQ(list.item(2)->text(), "R first");

    // Events about another stack change nothing.
    VxStack other;
    fillListStack(other, {"x"});
    VxStackRegistrationEvent elsewhere(&other);
    // Slice 2 changes too, but the event names the other stack, so its row keeps "-".
    stack.getSlice(2)->setTransform(shifted);
    sender.send(elsewhere);
    EXPECT_EQ(list.item(0)->text(), "- c");
}

TEST(VxSliceListWidget, SliderAndSelectionFollowEachOther)
{
    VxStack stack;
    fillListStack(stack, {"a", "b", "c"});
    VxSliceListWidget widget;
    widget.setStack(stack);
    QSignalSpy changed(&widget, &VxSliceListWidget::selectionChanged);
    QListWidget& list = *widget.getListWidget();

    // Moving to 1 first makes the move to 0 a real change that emits a signal.
    widget.getSlider()->setValue(1);
    widget.getSlider()->setValue(0);
    // Slider value 0 is slice 0, which is the bottom row, row 2.
    EXPECT_EQ(widget.getSelectedSlices(), std::vector<StackSlice*>{stack.getSlice(0)});
    EXPECT_TRUE(list.item(2)->isSelected());
    widget.getSlider()->setValue(2);
    EXPECT_EQ(widget.getSelectedSlices(), std::vector<StackSlice*>{stack.getSlice(2)});
    EXPECT_GE(changed.count(), 2);

    // selectSlice moves the slider and stays silent.
    changed.clear();
    widget.selectSlice(stack.getSlice(1));
    EXPECT_EQ(widget.getSlider()->value(), 1);
    EXPECT_EQ(widget.getSelectedSlices(), std::vector<StackSlice*>{stack.getSlice(1)});
    EXPECT_EQ(changed.count(), 0);

    // Choosing a row moves the slider.
    list.setCurrentRow(0);
    // Row 0 is the top row, the last slice, so the slider goes to 2.
    EXPECT_EQ(widget.getSlider()->value(), 2);

    // A slice of another stack deselects everything, silently, and keeps the slider.
    VxStack other;
    fillListStack(other, {"x"});
    changed.clear();
    widget.selectSlice(other.getSlice(0));
    EXPECT_TRUE(widget.getSelectedSlices().empty());
    EXPECT_EQ(widget.getSlider()->value(), 2);
    EXPECT_EQ(changed.count(), 0);

    // After a removal the slider may point past the rows: nothing is selected.
    widget.removeSlice(stack.getSlice(2));
    EXPECT_EQ(listLabel(widget), "Slices [2]");
    // Removing a row leaves the slider's maximum at 2 while only two rows remain.
    EXPECT_EQ(widget.getSlider()->maximum(), 2);
    const std::vector<StackSlice*> selected = widget.getSelectedSlices();
    // Value 2 now points past the rows, so the selection stays as it was.
    widget.sliderValueChange(2);
    EXPECT_EQ(widget.getSelectedSlices(), selected);

    // Clearing empties the list, turns the slider off and sets it back to 0.
    widget.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(widget.getSlider()->isEnabled());
    EXPECT_EQ(widget.getSlider()->value(), 0);

    VxStack empty;
    widget.setStack(empty);
    EXPECT_EQ(listLabel(widget), "Slices [0]");
    EXPECT_TRUE(widget.getSlider()->isEnabled());
    // An empty stack turns the slider on with a maximum of 0.
    EXPECT_EQ(widget.getSlider()->maximum(), 0);
}

TEST(VxSliceListWidget, RowsFollowInsertedAndDeletedSlicesAndKeepTheSelection)
{
    VxStack stack;
    fillListStack(stack, {"a", "b", "c"});
    VxSliceListWidget widget;
    // With the first slice left out, only slices 1 and 2 are listed, as "- c" and "- b".
    VxSliceListWidget reference; // lists every slice but the first
    reference.setFirstSliceListed(false);
    widget.setStack(stack);
    reference.setStack(stack);
    widget.selectSlice(stack.getSlice(1));
    reference.selectSlice(stack.getSlice(2));
    QSignalSpy changed(&widget, &VxSliceListWidget::selectionChanged);
    QListWidget& list = *widget.getListWidget();
    EXPECT_EQ(listRows(*reference.getListWidget()), (std::vector<std::string>{"- c", "- b"}));

    auto* inserted = new StackSlice;
    inserted->setName("new");
    inserted->setImageSource(ImageSourceFile());
    inserted->setStack(&stack);
    auto insertion = std::make_unique<VxSliceInsertionDeletionAction>(inserted);
    // Inserted at index 0, the new slice shows as the bottom row and moves every other slice up by
    // one.
    insertion->setSliceIndex(0);
    insertion->apply();
    EXPECT_EQ(listRows(list), (std::vector<std::string>{"- c", "- b", "- a", "- new"}));
    EXPECT_EQ(listLabel(widget), "Slices [4]");
    EXPECT_EQ(widget.getSlider()->maximum(), 3);
    // The selection follows slice b to its new index 2, and the slider moves with it.
    EXPECT_EQ(widget.getSelectedSlices(), std::vector<StackSlice*>{stack.getSlice(2)});
    EXPECT_EQ(widget.getSlider()->value(), 2);
    EXPECT_EQ(listRows(*reference.getListWidget()),
              (std::vector<std::string>{"- c", "- b", "- a"}));
    // The reference's selected slice c is now index 3.
    EXPECT_EQ(reference.getSelectedSlices(), std::vector<StackSlice*>{stack.getSlice(3)});

    // The selected slice goes: nothing stays selected.
    auto deletion = std::make_unique<VxSliceInsertionDeletionAction>(stack.getSlice(2));
    deletion->setDeletion();
    deletion->setSliceIndex(2);
    deletion->apply();
    EXPECT_EQ(listRows(list), (std::vector<std::string>{"- c", "- a", "- new"}));
    // Deleting the selected slice leaves nothing selected and emits no signal.
    EXPECT_TRUE(widget.getSelectedSlices().empty());
    EXPECT_EQ(changed.count(), 0);
    // Each revert puts the rows back as they were before that action.
    deletion->revert();
    EXPECT_EQ(listRows(list), (std::vector<std::string>{"- c", "- b", "- a", "- new"}));
    insertion->revert();
    EXPECT_EQ(listRows(list), (std::vector<std::string>{"- c", "- b", "- a"}));

    // Slices of another stack, and a cleared list, stay as they are.
    VxStack other;
    fillListStack(other, {"x", "y"});
    auto elsewhere = std::make_unique<VxSliceInsertionDeletionAction>(other.getSlice(1));
    elsewhere->setDeletion();
    elsewhere->setSliceIndex(1);
    // The deletion is in the other stack, so this list keeps its three rows.
    elsewhere->apply();
    EXPECT_EQ(list.count(), 3);
    elsewhere->revert();
    widget.clear();
    auto late = std::make_unique<VxSliceInsertionDeletionAction>(stack.getSlice(2));
    late->setDeletion();
    late->setSliceIndex(2);
    // After a clear, a deletion in the listed stack adds no rows back.
    late->apply();
    EXPECT_EQ(list.count(), 0);
    late->revert();
}

// Stacks are listed in the order they were added, and equal names are allowed. Selecting or
// unselecting from code stays silent, while selecting a row emits one signal.
TEST(VxStackListWidget, ListsStacksInOrderAndFollowsTheirNames)
{
    VxStack a, b, c;
    a.setName("same");
    b.setName("same");
    c.setName("other");
    VxStackListWidget widget;
    EXPECT_EQ(listLabel(widget), "Stacks [0]");
    QSignalSpy changed(&widget, &VxStackListWidget::selectionChanged);
    for (VxStack* s : {&a, &b, &c})
        widget.addStack(s);
    EXPECT_EQ(listLabel(widget), "Stacks [3]");
    EXPECT_EQ(listRows(*widget.getListWidget()),
              (std::vector<std::string>{"same", "same", "other"}));

    widget.selectStack(&b);
    EXPECT_EQ(widget.getSelectedStacks(), std::vector<VxStack*>{&b});
    EXPECT_EQ(changed.count(), 0);
    widget.unselectAll();
    EXPECT_TRUE(widget.getSelectedStacks().empty());
    EXPECT_EQ(changed.count(), 0);
    widget.getListWidget()->item(2)->setSelected(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(widget.getSelectedStacks(), std::vector<VxStack*>{&c});

    // Renaming reaches the list; removing takes only the given stack's row.
    a.setName("renamed");
    ListEventSender sender;
    VxStackNameEvent renamed(&a);
    sender.send(renamed);
    // Removal goes by the stack object, not by name, so only b's row goes even though a shared its
    // name.
    widget.removeStack(&b);
    EXPECT_EQ(listRows(*widget.getListWidget()), (std::vector<std::string>{"renamed", "other"}));
    EXPECT_EQ(listLabel(widget), "Stacks [2]");
    widget.removeStack(&b); // no longer listed: nothing changes
    EXPECT_EQ(widget.getListWidget()->count(), 2);
}
