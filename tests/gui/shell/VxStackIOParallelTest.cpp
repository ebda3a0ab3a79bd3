/*
 * Opens a stack file of 90 slices, some of whose images are missing or are not images, and checks
 * that the error dialog lists every message in file order, that the stack is then not opened, and
 * that every thread count gives the same result. A second file lists only the usable images and
 * must open with no messages. Each open builds its own window, status bar and VxStackIO, and
 * closes the stack it got, so no run sees state from another.
 */
#include <gtest/gtest.h>

#include <QWidget>

#include <fstream>
#include <string>
#include <vector>

#include "core/imaging/Image.h"
#include "core/imaging/ImageSource.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/VxStackErrorDialog.h"
#include "gui/root/VxRootStatusBar.h"
#include "gui/root/VxStackIO.h"
#include "gui/shell/VxSettings.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackServer.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThreadCounts.h"

using namespace voxira;

namespace {

// What opening the file showed: the error dialog's text, and the slices' image sizes.
struct OpenedStack {
    bool opened = false;
    QString messages;
    std::vector<int> sizes;
    // The defaulted equality compares all three fields, so runs at two thread counts match only if
    // the opened flag, the dialog text and every slice width agree.
    bool operator==(const OpenedStack&) const = default;
};

// Opens a stack file of many slices, several of whose images are missing or no images, and
// lists the messages in file order, at every thread count.
TEST(StackIOParallel, OpensManyImagesWithMessagesInFileOrderAtEveryThreadCount)
{
    voxira::testing::TempDir dir;
    std::string text = "STACK \"many\";\n";
    std::vector<std::string> expected;
    // Of the 90 slices, i % 11 == 3 (3, 14, …, 80: 8 slices) gets no file at all and i % 13 == 7
    // (7, 20, …, 85: 7 slices) gets a text file; no index is in both, so 75 images are usable.
    for (int i = 0; i < 90; ++i) {
        const std::string name = "i" + std::to_string(i) + ".tif";
        if (i % 11 == 3) {
            expected.push_back("Error: " + dir.file(name) + ": Cannot open file for reading.");
        } else if (i % 13 == 7) {
            std::ofstream(dir.file(name)) << "no image";
            expected.push_back("Error: " + dir.file(name) + ": Unrecognized image file format.");
        } else {
            // The first image argument is the width checked below as getCols: 4 + i % 5 runs from
            // 4 to 8, so slice 0 has width 4.
            Image(4 + i % 5, 3, 8).save(name, dir.path(), true);
        }
        text += "SLICE \"s" + std::to_string(i) + "\" \"" + dir.file(name) + "\";\n";
        // The unknown keyword comes after slice 50, so its message must fall between those for
        // image 47 and image 58.
        if (i == 50) {
            text += "BOGUS 1;\n";
            expected.push_back("Error on BOGUS: unknown keyword (ignored).");
        }
    }
    std::ofstream(dir.file("many.sdf")) << text;
    // The good file names the same usable image files in the same order, skipping the 15 unusable
    // ones.
    std::string good = "STACK \"good\";\n";
    for (int i = 0; i < 90; ++i)
        if (i % 11 != 3 && i % 13 != 7)
            good += "SLICE \"s" + std::to_string(i) + "\" \"" +
                    dir.file("i" + std::to_string(i) + ".tif") + "\";\n";
    std::ofstream(dir.file("good.sdf")) << good;

    VxStackServer& server = VxStackServer::instance();
    const auto open = [&](const std::string& file, bool withMessages) {
        QWidget window;
        VxRootStatusBar status(&window);
        VxStackIO io(&window);
        io.setStatusBar(&status);
        OpenedStack result;
        const auto openIt = [&] {
            VxStack* stack = io.openStack(file);
            result.opened = stack != nullptr;
            if (stack) {
                for (int i = 0; i < stack->getNumSlices(); ++i)
                    result.sizes.push_back(stack->getSlice(i)->getImageSource().getCols());
                // Closing the stack here leaves the server empty for the next thread count.
                server.close(stack);
            }
        };
        // Only the many file is expected to raise the error dialog, so only it gets a driver that
        // copies the text and accepts the dialog.
        if (withMessages) {
            voxira::testing::ModalDialogDriver driver([&](QWidget* w) {
                if (auto* dialog = qobject_cast<VxStackErrorDialog*>(w)) {
                    result.messages = dialog->getText();
                    dialog->accept();
                }
            });
            openIt();
        } else {
            openIt();
        }
        return result;
    };
    // atEveryThreadCount returns one result per entry of kThreadCounts, with index t matching
    // kThreadCounts[t].
    const auto opens =
        voxira::testing::atEveryThreadCount([&] { return open(dir.file("many.sdf"), true); });
    const auto goods =
        voxira::testing::atEveryThreadCount([&] { return open(dir.file("good.sdf"), false); });
    EXPECT_TRUE(goods[0].opened);
    EXPECT_TRUE(goods[0].messages.isEmpty());
    ASSERT_EQ(goods[0].sizes.size(), 75u);
    EXPECT_EQ(goods[0].sizes[0], 4);
    // A stack with an image that cannot be used is not opened; its messages are shown.
    EXPECT_FALSE(opens[0].opened);
    // Each search starts just past the previous match, so a missing message or one out of file
    // order fails the assertion.
    qsizetype at = 0;
    for (const std::string& message : expected) {
        const qsizetype found = opens[0].messages.indexOf(QString::fromStdString(message), at);
        ASSERT_GE(found, 0) << message;
        at = found + 1;
    }
    for (std::size_t t = 1; t < opens.size(); ++t) {
        EXPECT_TRUE(opens[t] == opens[0]) << "differs at " << voxira::testing::kThreadCounts[t];
        EXPECT_TRUE(goods[t] == goods[0]) << "differs at " << voxira::testing::kThreadCounts[t];
    }
    // Opening offers each file to the recent files, which would otherwise outlast the test.
    VxSettings::getRecentFiles().clear();
}

} // namespace
