/*
 * Reduces an image in a worker thread. It either fits the image into size_, or, when size_ is 0x0,
 * makes successively halved copies that it owns and hands out through imageAvailable. Both paths
 * use the embedded transform, whose progress comes to this job. The transform's start and end
 * reports are dropped, so run sends one start and endImageJob one end.
 */
#include "gui/shell/VxImageResizer.h"

#include <algorithm>

#include "core/filters/MeanFilter.h"
#include "core/imaging/Image.h"
#include "gui/shell/VxImageJob.h"

namespace voxira {

namespace {

// Halving stops at the first copy with a side below this.
constexpr int minimumHalvingSide = 64;

} // namespace

VxImageResizer::VxImageResizer() : xform_(ResizeXForm::Nearest), home_(thread())
{
    xform_.attach(this);
}

VxImageResizer::~VxImageResizer() = default;

void VxImageResizer::subjectStarted(const std::string&) {}

void VxImageResizer::subjectFinished(const std::string&) {}

void VxImageResizer::subjectCanceled(const std::string&) {}

void VxImageResizer::cancel()
{
    ProgressSubject::cancel();
    xform_.ProgressSubject::cancel();
}

QSize VxImageResizer::fittedSize(int cols, int rows, const QSize& target)
{
    // A local transform, so the fitted size is computed without touching xform_'s settings; each
    // side of the result is at least 1.
    ResizeXForm xform(ResizeXForm::Nearest);
    xform.setKeepAspectRatio(true);
    xform.setSize(target.width(), target.height());
    xform.computeSize(cols, rows);
    return QSize(std::max(cols, 1), std::max(rows, 1));
}

int VxImageResizer::fitRadius(int cols, int fittedCols)
{
    // Averaging applies only to a reduction of more than half. Example: 1000 columns fitted to 100
    // gives 1000 / 200 = 5; 500 fitted to 300 gives 0, since 500 <= 600.
    if (fittedCols < 1 || cols <= 2 * fittedCols) return 0;
    return cols / (2 * fittedCols);
}

void VxImageResizer::fit()
{
    const QSize fitted = fittedSize(image_->getCols(), image_->getRows(), size_);
    const int radius = fitRadius(image_->getCols(), fitted.width());
    // With radius 0, the image is left as it is.
    if (!canceled() && radius > 0) {
        MeanFilter mean;
        mean.setRadius(radius);
        mean.apply(*image_);
        if (!canceled()) {
            // The clamped size exactly, also where the aspect rule would give a zero side.
            xform_.setKeepAspectRatio(false);
            xform_.setSize(fitted.width(), fitted.height());
            xform_.apply(*image_);
        }
    }
}

void VxImageResizer::halve()
{
    const int depth = image_->getDepth();
    // Other depths get no copies.
    if (depth != 8 && depth != 24 && depth != 32) return;
    const Image* current = image_;
    // Each copy is made from the previous one. If each halving halves both sides, 300x200 gives
    // 150x100, then 75x50, and stops there because 50 is below 64.
    while (!canceled() && current->getCols() >= minimumHalvingSide &&
           current->getRows() >= minimumHalvingSide) {
        auto copy = std::make_unique<Image>();
        xform_.halve(*copy, *current);
        current = copy.get();
        copies_.push_back(std::move(copy));
        emit imageAvailable(copies_.back().get());
    }
}

void VxImageResizer::run()
{
    error_.clear();
    notifyStarted(std::string());
    const bool fitting = size_.width() != 0 || size_.height() != 0;
    error_ = runImageJobWork("Cannot reduce image: ", [this, fitting] {
        if (image_) {
            if (fitting)
                fit();
            else
                halve();
        }
    });
    // Emitted after fitting, even when the work failed or was canceled.
    if (fitting && image_) emit imageAvailable();
    endImageJob(*this, error_, home_, [this] { return canceled(); });
}

} // namespace voxira
