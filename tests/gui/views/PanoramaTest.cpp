/*
 * Tests the panorama, a scrolling grid of slice thumbnails, through its parent widget, real mouse
 * and key events, events sent on the bus and a recorder of build progress. The fixture shows the
 * host but leaves the panorama inside it hidden, so each test chooses when the panorama shows;
 * requests made while it is hidden wait until then. PanoramaSignals logs the three selection
 * signals as text so that tests compare whole sequences, and rebuilds() counts builds from the
 * recorded progress. items() returns the content widget's direct item children in creation order,
 * which the tests match against slice order.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <string>
#include <vector>

#include "core/stack/LengthUnit.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxEventClient.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/shell/VxPreferences.h"
#include "gui/shell/VxPreferencesEvent.h"
#include "gui/shell/VxSliceNameEvent.h"
#include "gui/shell/VxStackSliceSpacingEvent.h"
#include "gui/views/VxPanorama.h"
#include "gui/views/VxPanoramaCanvas.h"
#include "gui/views/VxPanoramaItem.h"
#include "gui/views/VxPanoramaLabel.h"
#include "gui/views/VxSliceWidget.h"
#include "gui/views/VxSliceWidgetCanvas.h"
#include "gui/views/VxSliceWidgetMediator.h"
#include "tests/gui/views/SliceViewsTestSupport.h"
#include "tests/support/ProgressRecorder.h"

namespace voxira {
namespace {

using testing::SliceViewsStack;

// Sends events as a plain client of the bus.
class PanoramaEventSender : public VxEventClient {};

// The panorama's parent: counts the key presses (other than modifiers) that reach it.
class PanoramaHost : public QWidget {
public:
    // Tests compare this with the keys they sent: an equal count means every one passed through
    // the panorama, zero means none did.
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // A shifted QTest key click also sends a Shift press of its own, so Shift is left out to
        // keep one count per click.
        if (event->key() != Qt::Key_Shift) ++keys;
        event->accept();
    }
};

// What the panorama's three signals carried, in order, as "<signal> <slice name>".
struct PanoramaSignals {
    explicit PanoramaSignals(VxPanorama& panorama)
    {
        // Slice names are std::string, so each entry compares directly with string literals.
        QObject::connect(&panorama, &VxPanorama::sliceSelected,
                         [this](StackSlice& s) { log.push_back("selected " + s.getName()); });
        QObject::connect(&panorama, &VxPanorama::sliceActivated,
                         [this](StackSlice& s) { log.push_back("activated " + s.getName()); });
        QObject::connect(&panorama, &VxPanorama::sliceDeactivated,
                         [this](StackSlice& s) { log.push_back("deactivated " + s.getName()); });
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        // The swap hands over the log and leaves it empty, so each check sees only what happened
        // since the previous take.
        taken.swap(log);
        return taken;
    }
    std::vector<std::string> log;
};

// A shown host with a hidden panorama of 64-pixel thumbnails, its progress recorded.
class PanoramaTest : public ::testing::Test {
protected:
    PanoramaTest()
    {
        // The host is shown and exposed, but the panorama is never shown here, so it stays hidden.
        // A thumbnail size of 64 gives the 66 x 66 canvases checked later, and attach() sends
        // build progress to the recorder.
        host.resize(700, 500);
        host.show();
        (void)QTest::qWaitForWindowExposed(&host);
        panorama.resize(400, 300);
        panorama.setThumbnailSize(64);
        panorama.attach(&progress);
    }
    std::vector<VxPanoramaItem*> items() const
    {
        const QList<VxPanoramaItem*> found =
            panorama.widget()->findChildren<VxPanoramaItem*>(Qt::FindDirectChildrenOnly);
        return std::vector<VxPanoramaItem*>(found.begin(), found.end());
    }
    int rebuilds() const
    {
        // Each build records one start message, whatever its item steps, so counting them counts
        // builds.
        return static_cast<int>(std::count(progress.events.begin(), progress.events.end(),
                                           "startedBuilding panorama items..."));
    }
    static QWidget* glCanvas(VxPanoramaItem* item)
    {
        // Clicks must go to this canvas inside the thumbnail's slice widget to reach the selection
        // handling.
        return item->getCanvas()->getSliceWidget()->getMediator()->getCanvas();
    }
    // The selected item is marked by a sunken frame, so counting sunken frames checks that there
    // is one selection.
    static bool sunken(VxPanoramaItem* item) { return item->frameShadow() == QFrame::Sunken; }
    int sunkenCount() const
    {
        int n = 0;
        for (VxPanoramaItem* item : items())
            n += sunken(item) ? 1 : 0;
        return n;
    }

    PanoramaHost host;
    VxPanorama panorama{&host};
    testing::ProgressRecorder progress;
};

TEST_F(PanoramaTest, StartsHiddenAndEmpty)
{
    EXPECT_FALSE(panorama.isVisible());
    EXPECT_EQ(panorama.getStack(), nullptr);
    EXPECT_EQ(panorama.getSlice(), nullptr);
    EXPECT_EQ(panorama.getCanvasMode(), CanvasModeImagesAndItems);
    EXPECT_TRUE(items().empty());
    // A panorama built without a parent and never resized keeps the default thumbnail size of 256.
    VxPanorama fresh(nullptr);
    EXPECT_EQ(fresh.getThumbnailSize(), 256);
}

TEST_F(PanoramaTest, HiddenRequestsAreDoneOnceWhenShown)
{
    SliceViewsStack doc(4);
    PanoramaSignals heard(panorama);
    // On a hidden panorama, setting the stack and slice builds nothing yet.
    panorama.setStack(*doc.stack);
    panorama.setSlice(*doc.slice(2));
    EXPECT_TRUE(items().empty());
    EXPECT_EQ(rebuilds(), 0);

    // Showing runs the held requests: one build of four items, then the selection of s2 with a
    // single signal.
    panorama.show();
    EXPECT_EQ(rebuilds(), 1);
    ASSERT_EQ(items().size(), 4u);
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"selected s2"}));
    EXPECT_EQ(panorama.getSelectedItem(), items()[2]);
    EXPECT_TRUE(sunken(items()[2]));
    EXPECT_EQ(sunkenCount(), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(&items()[i]->getSlice(), doc.slice(i));

    // The same stack and slice again: nothing.
    panorama.setStack(*doc.stack);
    // The same stack and slice again start no build and emit nothing.
    panorama.setSlice(*doc.slice(2));
    EXPECT_EQ(rebuilds(), 1);
    EXPECT_TRUE(heard.take().empty());
    // Progress: one step per new item.
    EXPECT_EQ(progress.events, (std::vector<std::string>{"startedBuilding panorama items...", "0/4",
                                                         "1/4", "2/4", "3/4", "finished"}));
}

TEST_F(PanoramaTest, ColumnsFitTheWidth)
{
    SliceViewsStack doc(5);
    panorama.setStack(*doc.stack);
    panorama.show();
    const int w = items()[0]->width();
    // s is the margin between items and at the edges, as the expected positions assume.
    const int s = 10;
    // Row of each item for a width W: k columns exactly when W - 1 = k (w + s).
    const struct {
        int width;
        int columns;
    } cases[] = {
        {1 * (w + s) + 1, 1}, {2 * (w + s), 1},     {2 * (w + s) + 1, 2},
        {3 * (w + s), 2},     {3 * (w + s) + 1, 3}, {w / 2, 1}, // narrower than one: one column
    };
    for (const auto& c : cases) {
        // Each width re-lays the five items: item i sits in column i % k and row i / k, at s plus
        // that many steps of item size plus s.
        panorama.resize(c.width, 300);
        SCOPED_TRACE(c.width);
        const std::vector<VxPanoramaItem*> all = items();
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(all[i]->pos(), QPoint(s + (i % c.columns) * (w + s),
                                            s + (i / c.columns) * (all[0]->height() + s)));
            EXPECT_TRUE(all[i]->isVisible());
        }
        // Rows round up: five items in two columns need three rows, in three columns two.
        const int rows = (5 + c.columns - 1) / c.columns;
        EXPECT_EQ(panorama.widget()->size(),
                  QSize(c.columns * w + (c.columns + 1) * s, s + rows * (all[0]->height() + s)));
    }
}

TEST_F(PanoramaTest, ItemsAreReusedAndSurplusHidden)
{
    SliceViewsStack big(4), small(2), bigger(5);
    panorama.show();
    panorama.setStack(*big.stack);
    const std::vector<VxPanoramaItem*> first = items();
    ASSERT_EQ(first.size(), 4u);

    // Going from four slices to two keeps the same items: the first two show the new slices, the
    // last two are hidden and cleared.
    panorama.setStack(*small.stack);
    std::vector<VxPanoramaItem*> now = items();
    EXPECT_EQ(now, first);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(now[i]->isVisible(), i < 2) << i;
    EXPECT_EQ(&now[1]->getSlice(), small.slice(1));
    EXPECT_FALSE(now[3]->hasSlice()); // cleared

    // Five slices reuse the four items in order and add one.
    panorama.setStack(*bigger.stack);
    now = items();
    ASSERT_EQ(now.size(), 5u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), now.begin()));
    EXPECT_EQ(progress.events.back(), "finished");
    // The single new item adds the step 4/5, recorded once.
    EXPECT_EQ(std::count(progress.events.begin(), progress.events.end(), "4/5"), 1);
}

TEST_F(PanoramaTest, EmptyStack)
{
    SliceViewsStack some(2), none(0);
    panorama.show();
    panorama.setStack(*some.stack);
    // Clearing the recorder isolates the progress of the empty build.
    progress.events.clear();
    // An empty stack still starts and finishes a build with no steps in between.
    panorama.setStack(*none.stack);
    EXPECT_EQ(progress.events,
              (std::vector<std::string>{"startedBuilding panorama items...", "finished"}));
    for (VxPanoramaItem* item : items())
        EXPECT_FALSE(item->isVisible());
    // With nothing to show, the content widget takes the viewport's maximum size.
    EXPECT_EQ(panorama.widget()->size(), panorama.maximumViewportSize());
}

TEST_F(PanoramaTest, ClearThenSetStackRebuilds)
{
    SliceViewsStack doc(3);
    PanoramaSignals heard(panorama);
    panorama.show();
    panorama.setStack(*doc.stack);
    panorama.setSlice(*doc.slice(0));
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"selected s0"}));

    // clear() drops the stack, slice and selection, hides every item and shrinks the content as
    // for an empty stack.
    panorama.clear();
    EXPECT_EQ(panorama.getStack(), nullptr);
    EXPECT_EQ(panorama.getSlice(), nullptr);
    EXPECT_EQ(panorama.getSelectedItem(), nullptr);
    EXPECT_EQ(sunkenCount(), 0);
    for (VxPanoramaItem* item : items())
        EXPECT_FALSE(item->isVisible());
    EXPECT_EQ(panorama.widget()->size(), panorama.maximumViewportSize());

    panorama.setStack(*doc.stack);
    // After clear() the same stack counts as new and builds a second time.
    EXPECT_EQ(rebuilds(), 2);
    QTest::mouseClick(glCanvas(items()[1]), Qt::LeftButton);
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"selected s1"}));
    EXPECT_EQ(sunkenCount(), 1);
    // The selected item's label turns bold as well as its frame sinking.
    EXPECT_TRUE(items()[1]->getLabel()->font().bold());
}

TEST_F(PanoramaTest, MouseAndKeysOnAThumbnail)
{
    SliceViewsStack doc(3);
    PanoramaSignals heard(panorama);
    panorama.show();
    panorama.setStack(*doc.stack);
    VxPanoramaItem* one = items()[1];
    VxPanoramaItem* two = items()[2];
    using List = std::vector<std::string>;

    QTest::mouseClick(glCanvas(one), Qt::LeftButton);
    EXPECT_EQ(heard.take(), List{"selected s1"});
    // A second click on the already selected item emits nothing.
    QTest::mouseClick(glCanvas(one), Qt::LeftButton);
    EXPECT_EQ(heard.take(), List{}); // already selected

    // A double click: the press selects, the double click activates. QTest leaves the
    // button marked as held, hence the release.
    QTest::mouseDClick(glCanvas(two), Qt::LeftButton);
    QTest::mouseRelease(glCanvas(two), Qt::LeftButton);
    EXPECT_EQ(heard.take(), (List{"selected s2", "activated s2"}));
    QTest::mouseDClick(glCanvas(two), Qt::LeftButton);
    QTest::mouseRelease(glCanvas(two), Qt::LeftButton);
    EXPECT_EQ(heard.take(), List{"activated s2"});
    EXPECT_TRUE(sunken(two));
    EXPECT_FALSE(sunken(one));

    // Right button, or left and right together: nothing.
    QTest::mouseClick(glCanvas(one), Qt::RightButton);
    // With the right button held, the left press and release select nothing.
    QTest::mousePress(glCanvas(one), Qt::RightButton);
    QTest::mousePress(glCanvas(one), Qt::LeftButton);
    QTest::mouseRelease(glCanvas(one), Qt::LeftButton);
    QTest::mouseRelease(glCanvas(one), Qt::RightButton);
    EXPECT_EQ(heard.take(), List{});

    // Keys on the label or the canvas: Return activates, Escape deactivates.
    const struct {
        // Return on s1 first selects it, then activates it; Escape deactivates it; keypad Enter
        // and A emit nothing. The same table runs on the label and on the canvas.
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        List log;
    } keys[] = {
        {Qt::Key_Return, Qt::NoModifier, {"selected s1", "activated s1"}},
        {Qt::Key_Escape, Qt::NoModifier, {"deactivated s1"}},
        {Qt::Key_Enter, Qt::KeypadModifier, {}},
        {Qt::Key_A, Qt::NoModifier, {}},
    };
    for (QWidget* target :
         {static_cast<QWidget*>(one->getLabel()), static_cast<QWidget*>(one->getCanvas())}) {
        for (const auto& k : keys) {
            QTest::keyClick(target, k.key, k.modifiers);
            EXPECT_EQ(heard.take(), k.log) << k.key;
        }
        // s2 is selected again between the two passes so that Return on s1 selects it once more;
        // the signals of that change are discarded.
        panorama.selectItem(*two);
        heard.take();
    }
    EXPECT_EQ(host.keys, 0); // consumed by the thumbnail
}

TEST_F(PanoramaTest, ThumbnailSizeByKeysThatStillReachTheParent)
{
    SliceViewsStack doc(2);
    panorama.show();
    panorama.setStack(*doc.stack);
    // From 256, plain L steps down by 64 to a floor of 64, and Shift+L steps up by 64 to a ceiling
    // of 512; at the limits the size stays put.
    panorama.setThumbnailSize(256);
    const struct {
        Qt::KeyboardModifiers modifiers;
        std::vector<int> sizes;
    } cases[] = {
        {Qt::NoModifier, {192, 128, 64, 64}},
        {Qt::ShiftModifier, {128, 192, 256, 320, 384, 448, 512, 512}},
    };
    int keys = 0;
    for (const auto& c : cases)
        for (int size : c.sizes) {
            QTest::keyClick(&panorama, Qt::Key_L, c.modifiers);
            ++keys;
            EXPECT_EQ(panorama.getThumbnailSize(), size);
            // The thumbnail's canvas is two pixels larger than the size, one on each side for its
            // frame.
            EXPECT_EQ(items()[0]->getCanvas()->size(), QSize(size + 2, size + 2));
            EXPECT_EQ(host.keys, keys);
        }
    // K leaves the size at 512 but still reaches the host, as every L press did.
    QTest::keyClick(&panorama, Qt::Key_K);
    EXPECT_EQ(panorama.getThumbnailSize(), 512);
    EXPECT_EQ(host.keys, keys + 1);
}

TEST_F(PanoramaTest, CanvasModeReachesEveryThumbnail)
{
    SliceViewsStack doc(2);
    panorama.show();
    panorama.setStack(*doc.stack);
    // The mode reaches the mediators of the existing thumbnails.
    panorama.setCanvasMode(CanvasModeItems);
    for (VxPanoramaItem* item : items())
        EXPECT_EQ(
            item->getCanvas()->getSliceWidget()->getMediator()->getSliceCanvas()->getCanvasMode(),
            CanvasModeItems);
    // New thumbnails start in the panorama's mode.
    SliceViewsStack more(3);
    // Three slices replace two, so at least item 2 is created after the mode was set.
    panorama.setStack(*more.stack);
    EXPECT_EQ(
        items()[2]->getCanvas()->getSliceWidget()->getMediator()->getSliceCanvas()->getCanvasMode(),
        CanvasModeItems);
}

TEST_F(PanoramaTest, LabelsAndToolTip)
{
    SliceViewsStack doc(2, 16, 12);
    PixelCalibration calibration;
    calibration.setPixelWidth(0.5f);
    calibration.setPixelHeight(0.25f);
    doc.slice(1)->setPixelCalibration(calibration);
    // The name looks like HTML with an image tag and an ampersand, to check that the label shows
    // it as plain text and the tool tip escapes it.
    doc.slice(1)->setName("<img src=\"/etc/passwd\"> & co");
    panorama.show();
    panorama.setStack(*doc.stack);
    VxPanoramaItem* item = items()[1];
    const QString name = QString::fromUtf8("<img src=\"/etc/passwd\"> & co");
    EXPECT_EQ(item->getLabel()->getNameLabel()->text(), "Slice: " + name);
    EXPECT_EQ(item->getLabel()->getNameLabel()->textFormat(), Qt::PlainText);
    // Depth 2 for the second slice shows both in the label and in the tool tip's last line.
    EXPECT_EQ(item->getLabel()->getDepthLabel()->text(), "Depth: 2");
    const QString unit = QString::fromStdString(doc.stack->getLengthUnit().getSymbol());
    // At 0.5 x 0.25 units per pixel, 16 x 12 pixels measure 8 x 3 units.
    const QString lines =
        "#2 - " + name + "\n16 x 12 pixels\n8 x 3 " + unit + "\nDepth = 2 " + unit;
    // Rich text whose reading is the plain lines: the name shows as written, loads nothing.
    QTextDocument shown;
    // Parsing the tool tip as HTML gives the lines back only if the name was escaped; the raw text
    // must not contain the image tag either.
    shown.setHtml(item->toolTip());
    EXPECT_EQ(shown.toPlainText(), lines);
    EXPECT_FALSE(item->toolTip().contains("<img"));
    // The exact form: one paragraph with pre white-space so the newlines break lines, with only
    // the name escaped.
    EXPECT_EQ(item->toolTip(), "<p style='white-space:pre'>" +
                                   QString(lines).replace(name, name.toHtmlEscaped()) + "</p>");
}

TEST_F(PanoramaTest, SliceWithoutImageSource)
{
    SliceViewsStack doc(1);
    // A slice with a name and a stack but no image source, added after the first.
    auto* bare = new StackSlice;
    bare->setName("bare");
    bare->setStack(doc.stack.get());
    doc.stack->addSlice(bare);
    panorama.show();
    // Building an item for such a slice does not throw, and its tool tip gives zero for both the
    // pixel and the physical size.
    EXPECT_NO_THROW(panorama.setStack(*doc.stack));
    QTextDocument shown;
    shown.setHtml(items()[1]->toolTip());
    EXPECT_TRUE(shown.toPlainText().contains("\n0 x 0 pixels\n0 x 0 "));
    EXPECT_EQ(&items()[1]->getSlice(), bare);
}

TEST_F(PanoramaTest, EventsAboutItsOwnStackOnly)
{
    SliceViewsStack doc(2), other(2);
    PanoramaEventSender sender;
    panorama.show();
    panorama.setStack(*doc.stack);
    QLabel* name = items()[1]->getLabel()->getNameLabel();
    QLabel* depth = items()[1]->getLabel()->getDepthLabel();

    // Name and spacing changes of another stack, sent on the bus, leave this panorama's labels as
    // they were.
    other.slice(1)->setName("renamed");
    VxSliceNameEvent otherName(other.slice(1));
    sender.send(otherName);
    other.stack->setSliceSpacing(7.0f);
    VxStackSliceSpacingEvent otherSpacing(other.stack.get());
    sender.send(otherSpacing);
    EXPECT_EQ(name->text(), "Slice: s1");

    // The panorama's own stack: the spacing event updates the depth label and leaves the name
    // alone.
    doc.stack->setSliceSpacing(5.0f);
    VxStackSliceSpacingEvent ownSpacing(doc.stack.get());
    sender.send(ownSpacing);
    EXPECT_EQ(depth->text(), "Depth: 5");
    EXPECT_EQ(name->text(), "Slice: s1");
    doc.slice(1)->setName("renamed");
    VxSliceNameEvent ownName(doc.slice(1));
    sender.send(ownName);
    EXPECT_EQ(name->text(), "Slice: renamed");

    // While a rebuild is pending: nothing.
    SliceViewsStack third(2);
    // Hidden with a new stack, the rebuild waits; an event about the new stack does not reach the
    // old labels.
    panorama.hide();
    panorama.setStack(*third.stack);
    third.slice(1)->setName("late");
    VxSliceNameEvent pending(third.slice(1));
    sender.send(pending);
    EXPECT_EQ(name->text(), "Slice: renamed");
}

TEST_F(PanoramaTest, ThumbnailsNeitherZoomNorScroll)
{
    SliceViewsStack doc(2);
    panorama.show();
    panorama.setStack(*doc.stack);
    for (VxPanoramaItem* item : items()) {
        VxSliceWidget* widget = item->getCanvas()->getSliceWidget();
        VxImageWidgetMediator* mediator = widget->getMediator();
        // Served by the stack's own server; the arrival of the image leaves the actions off.
        EXPECT_EQ(&widget->getImageServer(), doc.stack->getImageServer());
        // Each thumbnail's image is served by the stack's own server; after it arrives, zoom and
        // scroll actions stay disabled and no scroll bar shows.
        ASSERT_TRUE(testing::viewsWaitFor([&] { return mediator->getImageProxy()->hasImage(); }));
        for (QAction* action : mediator->getCanvas()->actions())
            EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
        EXPECT_FALSE(widget->getHorizontalScrollBar()->isVisible());
        EXPECT_FALSE(widget->getVerticalScrollBar()->isVisible());
        EXPECT_EQ(item->getCanvas()->frameStyle(), static_cast<int>(QFrame::Box));
        // A boxed frame of 64 + 2 pixels.
        EXPECT_EQ(item->getCanvas()->size(), QSize(66, 66));
    }
}

TEST_F(PanoramaTest, SelectedThumbnailIsScrolledIntoView)
{
    SliceViewsStack doc(12);
    // Twelve items in a 200 x 150 panorama overflow vertically, so the last one starts out of
    // view.
    panorama.resize(200, 150);
    panorama.show();
    panorama.setStack(*doc.stack);
    EXPECT_EQ(panorama.verticalScrollBar()->value(), 0);
    panorama.setSlice(*doc.slice(11));
    VxPanoramaItem* last = items()[11];
    // The shown area is the viewport placed at minus the content widget's position, which is the
    // scroll offset.
    const QRect shown(-panorama.widget()->pos(), panorama.viewport()->size());
    EXPECT_TRUE(shown.contains(last->geometry().center()));
    EXPECT_GT(panorama.verticalScrollBar()->value(), 0);
}

// The labels follow the preference announced by a preferences event.
TEST_F(PanoramaTest, LabelsFollowThePreference)
{
    // The labelled item height is recorded first, for comparison once labels are hidden.
    SliceViewsStack doc(2);
    panorama.show();
    panorama.setStack(*doc.stack);
    const int tall = items()[0]->height();
    PanoramaEventSender sender;
    for (bool enabled : {false, true}) {
        // Each pass writes the setting, reloads the preferences and broadcasts a preferences
        // event, which every item must follow.
        QSettings store;
        store.setValue("preferences/enablePanoramaLabels", enabled);
        store.sync();
        VxPreferences::load();
        VxPreferencesEvent event;
        sender.send(event);
        for (VxPanoramaItem* item : items()) {
            EXPECT_EQ(item->getLabel()->isVisible(), enabled);
            // Hidden labels make the item shorter than its labelled height.
            EXPECT_EQ(item->height() == tall, enabled);
        }
        // The content stays one row high with the 10-pixel margin above and below, whatever the
        // item height.
        EXPECT_EQ(panorama.widget()->height(), 10 + items()[0]->height() + 10);
    }
    // Removing the key lets later tests read the default again.
    QSettings().remove("preferences/enablePanoramaLabels");
}

} // namespace
} // namespace voxira
