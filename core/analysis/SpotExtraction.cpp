/*
 * Configures and runs the spot-finding filter chain on a volume held by the caller, and provides
 * the helpers around it: thresholding, component labelling, the spherical structuring element, the
 * threshold dialog's bounds and a plane's pixel list. The set... operations only store values, and
 * runStep reads them when it runs, so a change takes effect at the next step. Each filter is a
 * member, so progressSubjects hands out the same filter objects that runStep applies, and a
 * filter's state carries over from one step to the next. Every operation reports its status before
 * it changes the volume.
 */
#include "core/analysis/SpotExtraction.h"

#include <climits>
#include <cmath>

#include "core/filters/Thresholding.h"
#include "core/linalg/ScalarFunctions.h"

namespace voxira {

SpotExtraction::SpotExtraction() = default;

SpotExtraction::~SpotExtraction() = default;

void SpotExtraction::setResize(bool enabled, const Vector<int>& size, const Vector<int>& original)
{
    resizeEnabled = enabled;
    resizeSize = size;
    originalSize = original;
}

void SpotExtraction::setSmoothing(bool enabled, int method, int radius)
{
    smoothingEnabled = enabled;
    smoothingMethod = method;
    smoothingRadius = radius;
}

void SpotExtraction::setTopHat(bool enabled, int shape, int radius)
{
    topHatEnabled = enabled;
    topHatShape = shape;
    topHatRadius = radius;
}

void SpotExtraction::setIsotropy(bool enabled, int radius)
{
    isotropyEnabled = enabled;
    isotropyRadius = radius;
}

void SpotExtraction::setModels(const std::string& basename, bool perSpot, bool spheres)
{
    modelBasename = basename;
    oneModelPerSpot = perSpot;
    equivalentSpheres = spheres;
}

const std::vector<SpotExtraction::Step>& SpotExtraction::filterSteps()
{
    // Restore must come last: Smoothing shrinks the volume to the working size, and Restore brings
    // it back only after every filter has run on the smaller volume.
    static const std::vector<Step> steps = {Step::Smoothing, Step::TopHat, Step::Isotropy,
                                            Step::Restore};
    return steps;
}

std::vector<ProgressSubject*> SpotExtraction::progressSubjects()
{
    std::vector<ProgressSubject*> subjects;
    if (resizeEnabled) subjects.push_back(&downResizer);
    // Follows runStep's choice of filter but ignores the enabled flags, so a disabled smoothing
    // still counts in the figure; a method outside 0..2 adds nothing.
    switch (smoothingMethod) {
    case 0:
        subjects.push_back(&sumFilter);
        break;
    case 1:
        subjects.push_back(&median);
        break;
    case 2:
        subjects.push_back(&gaussian);
        break;
    default:
        break;
    }
    // Shape 0 selects the flat pair and any other value the spherical pair, the same test as in
    // runStep.
    if (topHatShape == 0) {
        subjects.push_back(&minFilter);
        subjects.push_back(&maxFilter);
    } else {
        subjects.push_back(&erosion);
        subjects.push_back(&dilatation);
    }
    subjects.push_back(&isotropy);
    if (resizeEnabled) subjects.push_back(&upResizer);
    return subjects;
}

void SpotExtraction::runStep(Step step, VoxelMatrix<double>& volume)
{
    switch (step) {
    case Step::Smoothing:
        // The working size first, so that every filter runs on the smaller volume.
        if (resizeEnabled) {
            downResizer.setSize(resizeSize);
            downResizer.setMode(0);
            resizeVolume(downResizer, volume);
        }
        // The shrink above belongs to this step, so it happens even when smoothing is disabled.
        if (!smoothingEnabled) return;
        switch (smoothingMethod) {
        case 0:
            sumFilter.setRadius(smoothingRadius);
            averageFilter(sumFilter, volume);
            break;
        case 1:
            median.setRadius(smoothingRadius);
            medianFilter(median, volume);
            break;
        case 2:
            // Sigma is half the radius: radius 4 gives sigma 2.
            gaussian.setSigma(0.5 * smoothingRadius);
            gaussianFilter(gaussian, volume);
            break;
        default:
            break;
        }
        return;
    case Step::TopHat: {
        if (!topHatEnabled) return;
        // A copy of the input, needed for the subtraction once the opening has overwritten volume.
        VoxelMatrix<double> original(volume);
        if (topHatShape == 0) {
            minFilter.setRadius(topHatRadius);
            maxFilter.setRadius(topHatRadius);
            // Erosion followed by dilatation is the opening, which removes bright structures
            // smaller than the window.
            erode(minFilter, volume);
            dilate(maxFilter, volume);
        } else {
            // Rebuilt from topHatRadius on every run and stored in the member before both filters
            // receive it.
            structuringElement = makeSphericalElement(topHatRadius);
            erosion.setStructElt(structuringElement);
            dilatation.setStructElt(structuringElement);
            erode(erosion, volume);
            dilate(dilatation, volume);
        }
        // The white top-hat: what the opening removed.
        original -= volume;
        // swap moves the difference into volume without another copy; the opened volume goes away
        // with original.
        volume.swap(original);
        return;
    }
    case Step::Isotropy:
        if (!isotropyEnabled) return;
        isotropy.setRadius(isotropyRadius);
        isotropyFilter(isotropy, volume);
        return;
    case Step::Restore:
        // Skipped when resizing is disabled, since Smoothing then did not shrink the volume.
        if (!resizeEnabled) return;
        upResizer.setSize(originalSize);
        upResizer.setMode(0);
        resizeVolume(upResizer, volume);
        return;
    }
}

void SpotExtraction::resizeVolume(VolumeResize<double>& resizer, VoxelMatrix<double>& volume)
{
    applyFilter("Running: resizing volume...", resizer, volume);
}

void SpotExtraction::averageFilter(SumFilter<double>& filter, VoxelMatrix<double>& volume)
{
    status("Running: average filter...");
    filter.apply(volume);
    // Divides the filter's sum by the (2r+1)^3 voxels of the cube to get the mean; radius 1
    // divides by 27.
    const double side = 2.0 * filter.getRadius() + 1.0;
    volume /= side * side * side;
}

void SpotExtraction::medianFilter(MedianFilter<double>& filter, VoxelMatrix<double>& volume)
{
    applyFilter("Running: median filter...", filter, volume);
}

void SpotExtraction::gaussianFilter(GaussianFilter<double>& filter, VoxelMatrix<double>& volume)
{
    applyFilter("Running: Gaussian filter...", filter, volume);
}

void SpotExtraction::erode(MinFilter<double>& filter, VoxelMatrix<double>& volume)
{
    applyFilter("Running: erosion...", filter, volume);
}

void SpotExtraction::dilate(MaxFilter<double>& filter, VoxelMatrix<double>& volume)
{
    applyFilter("Running: dilatation...", filter, volume);
}

void SpotExtraction::erode(VoxelMatrixErosion<double>& filter, VoxelMatrix<double>& volume)
{
    applyFilter("Running: erosion...", filter, volume);
}

void SpotExtraction::dilate(VoxelMatrixDilatation<double>& filter, VoxelMatrix<double>& volume)
{
    applyFilter("Running: dilatation...", filter, volume);
}

void SpotExtraction::isotropyFilter(IsotropyFilter<double>& filter, VoxelMatrix<double>& volume)
{
    status("Running: isotropy filter...");
    // The filter runs on a copy, so the weights come from the unweighted values before they are
    // multiplied in.
    VoxelMatrix<double> weights(volume);
    filter.apply(weights);
    volume *= weights;
}

void SpotExtraction::threshold(int threshold, VoxelMatrix<double>& volume)
{
    status("Thresholding...");
    Thresholding<double> thresholding;
    thresholding.setThreshold(threshold);
    thresholding.apply(volume);
}

int SpotExtraction::labelComponents(VoxelMatrix<double>& volume)
{
    // Uses the member labelling filter through the overload below.
    return labelComponents(labelling, volume);
}

int SpotExtraction::labelComponents(ComponentLabelling<double>& filter, VoxelMatrix<double>& volume)
{
    status("Labelling connected components...");
    filter.apply(volume);
    return filter.getNumLabels();
}

VoxelMatrix<double> SpotExtraction::makeSphericalElement(int radius)
{
    const int side = 2 * radius + 1;
    VoxelMatrix<double> element(side, side, side);
    // Using (radius + 1)^2 instead of radius^2 keeps the rim above 0. With radius 1, the centre
    // gets 200, the six face neighbours (d2 = 1) get 200 * sqrt(3/4), about 173, and the edges and
    // corners (d2 2 and 3) fall outside and get 0.
    const double outer = static_cast<double>(radius + 1) * (radius + 1);
    for (int dp = -radius; dp <= radius; ++dp)
        for (int dr = -radius; dr <= radius; ++dr)
            for (int dc = -radius; dc <= radius; ++dc) {
                const int d2 = dp * dp + dr * dr + dc * dc;
                // The element is indexed (row, column, plane), so the offsets go in the order dr,
                // dc, dp.
                element(dr + radius, dc + radius, dp + radius) =
                    d2 <= radius * radius ? 200.0 * std::sqrt(1.0 - d2 / outer) : 0.0;
            }
    return element;
}

int SpotExtraction::initialThreshold(const Vector<unsigned int>& histogram)
{
    // Starts at bin 1 and returns the first bin higher than the bin before it: {5, 3, 2, 4} gives
    // 3. A histogram with fewer than two bins returns 0.
    for (int i = 1; i < histogram.getSize(); ++i)
        if (histogram[i - 1] < histogram[i]) return i;
    return 0;
}

SpotExtraction::ThresholdRange SpotExtraction::thresholdRange(const VoxelMatrix<double>& volume)
{
    const Vector<double> range = volume.range();
    ThresholdRange bounds;
    bounds.minimum = round(range[0]);
    bounds.maximum = round(range[1]);
    const int b = bounds.maximum;
    // A volume without positive values has no bin to rise in.
    bounds.initial = b >= 0 && b < INT_MAX ? initialThreshold(volume.histogram(0.0, 1.0, b + 1)) : 0;
    return bounds;
}

std::unique_ptr<Vertices<int>> SpotExtraction::pixelsAtLeast(const PixelMatrix<double>& plane,
                                                             double threshold)
{
    const int rows = plane.getRows();
    const int cols = plane.getCols();
    int count = 0;
    for (int r = 0; r < rows; ++r) {
        const double* line = plane[r].getData();
        for (int c = 0; c < cols; ++c)
            if (!(line[c] < threshold)) ++count;
    }
    if (count == 0) return nullptr;
    // Sized exactly to the first pass's count, so next never runs past the end.
    auto kept = std::make_unique<Vertices<int>>(2, count, count, 0);
    int next = 0;
    for (int r = 0; r < rows; ++r) {
        const double* line = plane[r].getData();
        for (int c = 0; c < cols; ++c)
            if (!(line[c] < threshold)) {
                Vector<int>& vertex = kept->vertex(next++);
                // x is the column and y the row.
                vertex[0] = c;
                vertex[1] = r;
            }
    }
    return kept;
}

} // namespace voxira
