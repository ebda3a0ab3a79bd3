#pragma once

// Small open stacks for the stack and slice dialogs, a log of the events they broadcast
// (with whether each came inside an event batch), and the user's ways of typing into fields
// and choosing combo box items.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "core/stack/StackSlice.h"
#include "gui/shell/VxStack.h"
#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/support/EventRecorder.h"

namespace voxira::testing {

// Replaces the field's text as a user would: select all, then type (or erase).
inline void typeInto(QLineEdit* field, const QString& text)
{
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

// Moves the combo box to the item with the arrow keys, as a user does (emits activated).
inline void chooseItem(QComboBox* box, int index)
{
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
}

// "AR" with both buttons enabled, "--" with none.
inline std::string enabledButtons(const QPushButton* apply, const QPushButton* reset)
{
    return std::string(apply->isEnabled() ? "A" : "-") + (reset->isEnabled() ? "R" : "-");
}

inline PixelCalibration calibrationOf(float width, float height, int unitExponent = -6)
{
    PixelCalibration c;
    c.setPixelWidth(width);
    c.setPixelHeight(height);
    c.complete();
    LengthUnit unit;
    unit.setScale(unitExponent);
    c.setLengthUnit(unit);
    return c;
}

// A stack of slices s0, s1, ... that follow its default spacing 1 and share its calibration
// (1 x 1 micrometre), with a recording client registered after the stack.
struct StackDialogDocument {
    explicit StackDialogDocument(int numSlices = 3)
    {
        stack->setName("cells");
        stack->setSliceSpacing(1.0f);
        stack->setPixelCalibration(calibrationOf(1.0f, 1.0f));
        for (int i = 0; i < numSlices; ++i) {
            const std::string name = "s" + std::to_string(i);
            StackSlice* s = test::newSlice(stack.get(), 8, 6, name.c_str());
            s->setPixelCalibration(stack->getPixelCalibration());
            stack->addSlice(s);
            slices.push_back(s);
        }
        client.onEvent = [this](VxEvent&) {
            inBatch.push_back(VxEventClient::isEventBatchEnabled());
        };
        client.onBatchEnd = [this] { inBatch.push_back(false); };
    }

    // The events broadcast without sender (those of the dialogs) and the batch ends since the
    // last call, in order; an event outside a batch is marked " (no batch)". Forgets the log.
    std::vector<std::string> takeTrail()
    {
        std::vector<std::string> trail;
        for (std::size_t i = 0; i < log.size(); ++i) {
            const EventRecord& r = log[i];
            if (r.handler == "eventBatchEnd")
                trail.push_back(r.handler);
            else if (!r.sender)
                trail.push_back(r.handler + (inBatch[i] ? "" : " (no batch)"));
        }
        log.clear();
        inBatch.clear();
        return trail;
    }

    std::vector<float> relativePositions() const
    {
        std::vector<float> values;
        for (const StackSlice* s : slices)
            values.push_back(s->getRelativePosition());
        return values;
    }
    std::vector<float> pixelWidths() const
    {
        std::vector<float> values;
        for (const StackSlice* s : slices)
            values.push_back(s->getPixelCalibration().getPixelWidth());
        return values;
    }

    std::unique_ptr<VxStack> stack = std::make_unique<VxStack>();
    std::vector<StackSlice*> slices;
    std::vector<EventRecord> log;
    std::vector<bool> inBatch;
    RecordingClient client{"c", log};
};

} // namespace voxira::testing
