/*
 * Checks the two curve dialogs through their child widgets: the contour smoothing dialog's
 * fidelity and descriptor boxes, and the resampling dialog built with a caller's title and label.
 * Each test finds the QInputBox children and the OK and Cancel buttons by text, drives the inner
 * slider or spin box, and watches the dialog's signals with QSignalSpy. The setters are expected
 * to change the boxes without emitting, while a slider moved by the user emits once with its new
 * value. The modal test shows a caller receiving preview signals while exec() is still running,
 * through ModalDialogDriver.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "gui/shell/QInputBox.h"
#include "gui/views/VxCurveResamplingDialog.h"
#include "gui/views/VxFourierDialog.h"
#include "tests/support/ModalDialogDriver.h"

namespace voxira {
namespace {

using testing::ModalDialogDriver;

// Returns the dialog's input boxes in findChildren order; the tests take index 0 as the first box
// laid out (Fidelity) and index 1 as the second (Descriptors).
QList<QInputBox*> curveDialogBoxes(QDialog& dialog)
{
    return dialog.findChildren<QInputBox*>();
}

// Finds a push button by its exact text; null when none matches, which the tests assert against
// before clicking.
QPushButton* curveDialogButton(QWidget& dialog, const QString& text)
{
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

TEST(VxFourierDialog, HoldsFidelityAndDescriptorBoxes)
{
    VxFourierDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Contour smoothing");
    const auto boxes = curveDialogBoxes(dialog);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->value(), 1); // the Fidelity box starts at its minimum
    EXPECT_EQ(boxes[1]->value(), 1);
    QStringList labels;
    for (const QLabel* l : dialog.findChildren<QLabel*>())
        labels << l->text();
    // The label texts come back in findChildren order: each box's caption, the "%" unit after
    // Fidelity, and a last label with empty text.
    EXPECT_EQ(labels, QStringList({"Fidelity", "%", "Descriptors", ""}));
    ASSERT_NE(curveDialogButton(dialog, "Cancel"), nullptr);
    ASSERT_NE(curveDialogButton(dialog, "OK"), nullptr);
}

TEST(VxFourierDialog, SettersAreSilentAndTheMaximumComesFirst)
{
    VxFourierDialog dialog(nullptr);
    QSignalSpy fidelity(&dialog, &VxFourierDialog::fidelityChanged);
    QSignalSpy descriptors(&dialog, &VxFourierDialog::numDescriptorsChanged);
    const auto boxes = curveDialogBoxes(dialog);

    dialog.setFidelity(85);
    // The maximum is applied before the value, so 30 with a maximum of 20 is held at 20; the later
    // call with maximum 50 takes 12 unchanged.
    dialog.setNumDescriptors(30, 20);
    EXPECT_EQ(boxes[0]->value(), 85);
    EXPECT_EQ(boxes[1]->value(), 20);
    EXPECT_EQ(boxes[1]->findChild<QSpinBox*>()->maximum(), 20);
    dialog.setNumDescriptors(12, 50);
    EXPECT_EQ(boxes[1]->value(), 12);
    // No signal is expected from any setter call above, so a caller can set initial values without
    // starting a preview.
    EXPECT_EQ(fidelity.count(), 0);
    EXPECT_EQ(descriptors.count(), 0);

    // Moving the sliders is the user path: each move gives exactly one signal carrying the new
    // value.
    boxes[0]->findChild<QSlider*>()->setValue(70);
    boxes[1]->findChild<QSlider*>()->setValue(40);
    ASSERT_EQ(fidelity.count(), 1);
    EXPECT_EQ(fidelity.at(0).at(0).toInt(), 70);
    ASSERT_EQ(descriptors.count(), 1);
    EXPECT_EQ(descriptors.at(0).at(0).toInt(), 40);
}

TEST(VxFourierDialog, RunsModallyWhileTheCallerPreviews)
{
    struct Run {
        const char* button;
        int result;
    };
    // The same flow runs once per button, so a preview is delivered whether the dialog is finally
    // accepted or rejected.
    for (const Run run : {Run{"OK", QDialog::Accepted}, Run{"Cancel", QDialog::Rejected}}) {
        VxFourierDialog dialog(nullptr);
        int previewed = 0;
        QObject::connect(&dialog, &VxFourierDialog::fidelityChanged, [&](int v) { previewed = v; });
        // The driver's callback runs while exec() has the dialog open; it moves the Fidelity
        // slider to 55 and then clicks the chosen button, which ends exec().
        ModalDialogDriver driver([&](QWidget* modal) {
            EXPECT_EQ(modal, &dialog);
            curveDialogBoxes(dialog)[0]->findChild<QSlider*>()->setValue(55);
            QTest::mouseClick(curveDialogButton(*modal, run.button), Qt::LeftButton);
        });
        EXPECT_EQ(dialog.exec(), run.result) << run.button;
        // The preview value reached the caller during the modal run, before exec() returned.
        EXPECT_EQ(previewed, 55);
    }
}

TEST(VxCurveResamplingDialog, ReportsTheNumberOfVertices)
{
    struct Use {
        const char* title;
        const char* label;
    };
    // One dialog class serves both uses; only the title and the box label differ.
    for (const Use use :
         {Use{"Contour resampling", "Vertices"}, Use{"Douglas-Peucker decimation", "Tolerance"}}) {
        VxCurveResamplingDialog dialog(nullptr, use.title, use.label);
        EXPECT_EQ(dialog.windowTitle(), use.title);
        const auto boxes = curveDialogBoxes(dialog);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0]->value(), 0);
        EXPECT_EQ(boxes[0]->findChildren<QLabel*>()[0]->text(), use.label);
        QSignalSpy spy(&dialog, &VxCurveResamplingDialog::numVerticesChanged);

        dialog.setMinimum(3);
        dialog.setMaximum(40);
        // 50 is above the maximum of 40 just set, so the box holds 40.
        dialog.setNumVertices(50);
        EXPECT_EQ(boxes[0]->value(), 40);
        EXPECT_EQ(boxes[0]->findChild<QSpinBox*>()->minimum(), 3);
        EXPECT_EQ(spy.count(), 0);

        boxes[0]->findChild<QSlider*>()->setValue(12);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), 12);

        // Both clicks go to a dialog that was never shown; result() reflects the last button
        // pressed.
        QTest::mouseClick(curveDialogButton(dialog, "OK"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        QTest::mouseClick(curveDialogButton(dialog, "Cancel"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
}

} // namespace
} // namespace voxira
