/*
 * Tests how status notes are routed and formatted. showStatusNote writes to a status bar in the
 * widget's own top-level window, and falls back to the root window's status line when there is
 * none. countOf joins a number to its singular or plural noun. ElidingStatusLine::elided trims
 * text to a pixel width and ends it with three dots. The root status line must be wide enough for
 * its usual messages without trimming.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/shell/ElidingStatusLine.h"
#include "gui/shell/StatusNote.h"
#include "gui/shell/VxStatusBar.h"
#include "gui/views/VxPanorama.h"
#include "tests/support/RootWindowFixture.h"

using namespace voxira;
using voxira::testing::rootStatusMessage;

namespace {

class StatusNoteTest : public voxira::testing::RootWindowFixture {};

} // namespace

TEST_F(StatusNoteTest, GoesToTheWindowsOwnStatusBarOrElseToTheRootWindows)
{
    auto* root = new VxRootWindow;
    // A window with a status bar of its own, and one without.
    QWidget withBar;
    auto* inside = new QWidget(&withBar);
    auto* bar = new VxStatusBar(&withBar);
    auto* layout = new QVBoxLayout(&withBar);
    layout->addWidget(inside);
    layout->addWidget(bar);
    QWidget withoutBar;
    auto* button = new QWidget(&withoutBar);

    // Recording the root's message first lets the test show that the note sent from inside did not
    // also reach the root line.
    const QString before = rootStatusMessage(*root);
    showStatusNote(inside, "Exported 2 shapes to /out");
    EXPECT_EQ(bar->currentMessage(), "Exported 2 shapes to /out");
    EXPECT_EQ(rootStatusMessage(*root), before);

    // The button's window has no status bar, so its note falls back to the root window's line.
    showStatusNote(button, "Saved snapshot /out/shot.png");
    EXPECT_EQ(rootStatusMessage(*root), "Saved snapshot /out/shot.png");
    // The panorama lives in the root window itself, so its note lands on the root line; the check
    // after it shows that bar still holds the first note.
    showStatusNote(root->getPanorama(), "Saved table /out/t.txt");
    EXPECT_EQ(rootStatusMessage(*root), "Saved table /out/t.txt");
    EXPECT_EQ(bar->currentMessage(), "Exported 2 shapes to /out");
}

// Zero takes the plural: in these cases only a count of 1 gets the singular noun.
TEST(StatusNote, CountsAreWrittenWithTheirNoun)
{
    EXPECT_EQ(countOf(0, "model", "models"), "0 models");
    EXPECT_EQ(countOf(1, "model", "models"), "1 model");
    EXPECT_EQ(countOf(2, "mesh", "meshes"), "2 meshes");
}

TEST(ElidingStatusLine, CutsWhatDoesNotFitWithThreeDots)
{
    const QFontMetrics metrics{QFont()};
    const QString text = "Building panorama items...";
    const int full = metrics.horizontalAdvance(text);
    EXPECT_EQ(ElidingStatusLine::elided(text, metrics, full), text);
    // Three widths are tried: one pixel short of the full text, half of it, and just enough for
    // "B...", the narrowest width that still keeps one letter.
    for (const int width : {full - 1, full / 2, metrics.horizontalAdvance("B...")}) {
        SCOPED_TRACE(width);
        const QString cut = ElidingStatusLine::elided(text, metrics, width);
        EXPECT_TRUE(cut.endsWith("...")) << cut.toStdString();
        // With the three dots removed, what is left must be a prefix of the original text.
        EXPECT_TRUE(text.startsWith(cut.left(cut.size() - 3)));
        EXPECT_LE(metrics.horizontalAdvance(cut), width);
        // One more letter would not fit.
        EXPECT_GT(metrics.horizontalAdvance(text.left(cut.size() - 2) + "..."), width);
    }
    // Even when no letter fits, elided returns the bare dots rather than an empty string.
    EXPECT_EQ(ElidingStatusLine::elided(text, metrics, 0), "...");
}

TEST_F(StatusNoteTest, TheRootStatusLineHoldsItsUsualMessagesWhole)
{
    auto* root = new VxRootWindow;
    root->show();
    // getStatusBar returns a wrapper widget, so the QStatusBar inside it is the one measured.
    QStatusBar* line = root->getStatusBar()->findChild<QStatusBar*>();
    // Each usual message must fit with 12 pixels to spare inside the shown status line.
    for (const char* text : {"Building panorama items...", "Exiting application..."})
        EXPECT_GE(line->width() - 12, line->fontMetrics().horizontalAdvance(text)) << text;
}
