#pragma once

// Stacks of small TIFF sections with three bright blobs for the spot extraction tests, a
// script of answers to the modal dialogs of a run, and a monitor that presses Cancel on the
// progress dialog when a given status arrives.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/ProgressMonitor.h"
#include "core/imaging/Image.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxProgressDialog.h"
#include "gui/shell/VxStack.h"
#include "gui/windows/spots/VxSpotExtractionConfig.h"
#include "tests/support/TempDir.h"

namespace voxira::testing {

// One box of bright voxels, planes, rows and columns inclusive.
struct SpotBlob {
    int plane0, plane1, row0, row1, col0, col1;
    unsigned char value;
    int voxels() const { return (plane1 - plane0 + 1) * (row1 - row0 + 1) * (col1 - col0 + 1); }
};

constexpr int spotSide = 32;
constexpr int spotPlanes = 6;
constexpr unsigned char spotBackground = 10;

// In the order the labelling reaches them: 9 voxels on slice 1, 12 over slices 2 to 4, 4 on
// slice 5.
inline const std::vector<SpotBlob>& spotBlobs()
{
    static const std::vector<SpotBlob> blobs = {
        {1, 1, 4, 6, 4, 6, 200},
        {2, 4, 20, 21, 8, 9, 180},
        {5, 5, 10, 10, 20, 23, 220},
    };
    return blobs;
}

// The grey level of the blobs' volume at a voxel.
inline unsigned char spotLevel(int plane, int row, int col)
{
    for (const SpotBlob& b : spotBlobs())
        if (plane >= b.plane0 && plane <= b.plane1 && row >= b.row0 && row <= b.row1 &&
            col >= b.col0 && col <= b.col1)
            return b.value;
    return spotBackground;
}

// A decoy blob in the red component of the colour stack, on slice 0.
inline bool spotDecoy(int plane, int row, int col)
{
    return plane == 0 && row >= 26 && row <= 28 && col >= 26 && col <= 28;
}

enum class SpotImages { Grey, Colour };

// A stack of 32 x 32 sections one unit apart. Grey: the blobs' levels. Colour: the blobs in
// the green component, the decoy in the red one.
struct SpotStack {
    explicit SpotStack(SpotImages images = SpotImages::Grey, int slices = spotPlanes)
    {
        stack->setName("spots");
        stack->setSliceSpacing(1.0f);
        for (int p = 0; p < slices; ++p) {
            Image image(spotSide, spotSide, images == SpotImages::Grey ? 8 : 24);
            unsigned char* const* lines = image.getLines();
            for (int r = 0; r < spotSide; ++r)
                for (int c = 0; c < spotSide; ++c) {
                    const unsigned char level = spotLevel(p, r, c);
                    if (images == SpotImages::Grey) {
                        lines[r][c] = level;
                    } else {
                        lines[r][3 * c] = spotDecoy(p, r, c) ? 250 : 0;
                        lines[r][3 * c + 1] = level;
                        lines[r][3 * c + 2] = 0;
                    }
                }
            const std::string name = "spots" + std::to_string(p) + ".tif";
            image.save(name, dir.path(), true);
            ImageSourceFile source;
            source.setFilename(dir.file(name));
            auto* slice = new StackSlice;
            slice->setName("s" + std::to_string(p));
            slice->setStack(stack.get());
            slice->setImageSource(source);
            slice->setRelativePosition(1.0f);
            stack->addSlice(slice);
        }
    }

    TempDir dir;
    std::unique_ptr<VxStack> stack = std::make_unique<VxStack>();
};

// Restores the program-wide spot extraction record after each test.
class SpotConfigGuard {
public:
    SpotConfigGuard() : saved_(VxSpotExtractionConfig::defaultConfig()) {}
    ~SpotConfigGuard() { VxSpotExtractionConfig::defaultConfig() = saved_; }
    SpotConfigGuard(const SpotConfigGuard&) = delete;
    SpotConfigGuard& operator=(const SpotConfigGuard&) = delete;

private:
    VxSpotExtractionConfig saved_;
};

// Answers the modal dialogs of a run in order: each step waits for an active modal widget of
// its kind (others, such as the progress dialog, are passed by) and must close it. A step
// that never comes fails the test and closes what is open, so a test never hangs.
class SpotDialogScript {
public:
    using Step = std::function<void(QWidget*)>;

    SpotDialogScript()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        clock_.start();
        timer_.start(10);
    }
    ~SpotDialogScript()
    {
        EXPECT_TRUE(steps_.empty()) << steps_.size() << " dialog steps not reached";
    }
    SpotDialogScript(const SpotDialogScript&) = delete;
    SpotDialogScript& operator=(const SpotDialogScript&) = delete;

    template <class D> SpotDialogScript& on(std::function<void(D*)> action)
    {
        steps_.push_back({[](QWidget* w) { return qobject_cast<D*>(w) != nullptr; },
                          [action](QWidget* w) { action(qobject_cast<D*>(w)); }});
        return *this;
    }

private:
    struct Entry {
        std::function<bool(QWidget*)> matches;
        Step action;
    };

    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (steps_.empty()) {
            timer_.stop();
            return;
        }
        if (modal && modal != handled_ && steps_.front().matches(modal)) {
            Entry entry = steps_.front();
            steps_.pop_front();
            handled_ = modal;
            entry.action(modal);
            clock_.restart();
            return;
        }
        if (modal != handled_) handled_ = nullptr;
        if (clock_.elapsed() > 10000) {
            timer_.stop();
            ADD_FAILURE() << "timed out waiting for a dialog";
            steps_.clear();
            if (modal) modal->close();
        }
    }

    std::deque<Entry> steps_;
    QTimer timer_;
    QElapsedTimer clock_;
    QWidget* handled_ = nullptr;
};

// The progress dialog of the run that is showing, if any.
inline VxProgressDialog* spotProgressDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VxProgressDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// Presses the progress dialog's Cancel button when the subject reports the given status; records
// every status.
class SpotCancelMonitor : public ProgressMonitor {
public:
    explicit SpotCancelMonitor(std::string status = {}) : status_(std::move(status)) {}

    void subjectStarted(const std::string&) override {}
    void subjectFinished(const std::string&) override {}
    void subjectCanceled(const std::string&) override {}
    void subjectProgressed(unsigned int, unsigned int) override {}
    void subjectProgressed(const std::string& status) override
    {
        statuses.push_back(status);
        if (status != status_) return;
        VxProgressDialog* dialog = spotProgressDialog();
        ASSERT_NE(dialog, nullptr) << "no progress dialog at " << status;
        QPushButton* cancel = dialog->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        cancel->click();
        pressed = true;
    }

    std::vector<std::string> statuses;
    bool pressed = false;

private:
    std::string status_;
};

} // namespace voxira::testing
