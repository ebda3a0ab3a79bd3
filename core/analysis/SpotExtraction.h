#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/filters/ComponentLabelling.h"
#include "core/filters/GaussianFilter.h"
#include "core/filters/IsotropyFilter.h"
#include "core/filters/MaxFilter.h"
#include "core/filters/MedianFilter.h"
#include "core/filters/MinFilter.h"
#include "core/filters/SumFilter.h"
#include "core/filters/VolumeResize.h"
#include "core/filters/VoxelMatrixDilatation.h"
#include "core/filters/VoxelMatrixErosion.h"
#include "core/foundation/ProgressSubject.h"
#include "core/foundation/Vector.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/PixelMatrix.h"
#include "core/imaging/VoxelMatrix.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"

namespace voxira {

// Finds bright spots in a volume and turns them into models.
//
// Contract: configure with plain values (the set... operations), then run the filter steps
// in the order of filterSteps() on a volume the caller holds, each step in place; the caller
// may stop between steps. Thresholding leaves 0 and 255, labelling numbers the components 1..n,
// and makeSpots() builds the models and the items of the labels without touching any stack, so
// that the caller adds them only when nothing can fail any more. Every step sends its status
// text ("Running: median filter...", ...) before it works; the filters report their own
// progress to whatever the caller attaches to progressSubjects(). Lives for one run: a filter
// cancelled in a run stays cancelled.
//
// The pipeline: an optional resize to a working size; smoothing (average, median or Gaussian
// of sigma radius / 2); the white top-hat of an opening (flat: minimum and maximum filters;
// spherical: grey-level erosion and dilatation by a ball, makeSphericalElement); weighting by
// the isotropy filter; the resize back to the volume's size.
class SpotExtraction : public ProgressSubject {
public:
    enum class Step { Smoothing, TopHat, Isotropy, Restore };
    enum class Smoothing { Average = 0, Median = 1, Gaussian = 2 };
    enum class TopHatShape { Flat = 0, Spherical = 1 };

    // One item of the spots: the model (index into Spots::models), the plane and its vertices
    // (x = column, y = row); in the sphere representation one vertex, the centre, and the
    // equivalent sphere's point size.
    struct SpotItem {
        int model = 0;
        int plane = 0;
        Vertices<int> vertices;
        float pointSize = 0.0f;
    };
    // Models without items, and the items to give them. Point sets: items by plane, the items
    // of plane p ending at planeEnds[p]. Spheres: one item per non-empty spot, planeEnds empty.
    struct Spots {
        std::vector<std::unique_ptr<Model>> models;
        std::vector<SpotItem> items;
        std::vector<std::size_t> planeEnds;
    };
    // The threshold dialog's bounds: the volume's range rounded, and the first rising bin of
    // its histogram.
    struct ThresholdRange {
        int minimum = 0;
        int maximum = 0;
        int initial = 0;
    };

    SpotExtraction();
    ~SpotExtraction() override;
    SpotExtraction(const SpotExtraction&) = delete;
    SpotExtraction& operator=(const SpotExtraction&) = delete;

    // size: (rows, columns, planes) to work at; original: the size the Restore step gives back.
    void setResize(bool enabled, const Vector<int>& size, const Vector<int>& original);
    // method: 0 average, 1 median, 2 Gaussian; other values smooth nothing.
    void setSmoothing(bool enabled, int method, int radius);
    // shape: 0 flat, otherwise spherical.
    void setTopHat(bool enabled, int shape, int radius);
    void setIsotropy(bool enabled, int radius);
    // Names: the basename followed by three digits per spot, or the basename alone.
    void setModels(const std::string& basename, bool oneModelPerSpot, bool equivalentSpheres);

    // The steps of a run, in order; a disabled step leaves the volume as it is.
    static const std::vector<Step>& filterSteps();
    void runStep(Step step, VoxelMatrix<double>& volume);

    // The filters of the configured chain in the order they run, also those of disabled
    // steps (a progress figure over them all).
    std::vector<ProgressSubject*> progressSubjects();

    // The single operations, each with its status text.
    void resizeVolume(VolumeResize<double>& resizer, VoxelMatrix<double>& volume);
    // The sum over the cube divided by its voxel count.
    void averageFilter(SumFilter<double>& filter, VoxelMatrix<double>& volume);
    void medianFilter(MedianFilter<double>& filter, VoxelMatrix<double>& volume);
    void gaussianFilter(GaussianFilter<double>& filter, VoxelMatrix<double>& volume);
    void erode(MinFilter<double>& filter, VoxelMatrix<double>& volume);
    void dilate(MaxFilter<double>& filter, VoxelMatrix<double>& volume);
    void erode(VoxelMatrixErosion<double>& filter, VoxelMatrix<double>& volume);
    void dilate(VoxelMatrixDilatation<double>& filter, VoxelMatrix<double>& volume);
    // The volume times its isotropy.
    void isotropyFilter(IsotropyFilter<double>& filter, VoxelMatrix<double>& volume);
    // 255 where the value is at least the threshold, 0 elsewhere.
    void threshold(int threshold, VoxelMatrix<double>& volume);
    // Labels the connected components 1..n; n.
    int labelComponents(VoxelMatrix<double>& volume);
    int labelComponents(ComponentLabelling<double>& labelling, VoxelMatrix<double>& volume);

    // The models and items of labels 1..n in the first `planes` planes. calibration: (pixel
    // width, pixel height, slice spacing), for the equivalent spheres.
    Spots makeSpots(const VoxelMatrix<double>& labels, int n, int planes,
                    const Vector<float>& calibration) const;
    // A new item of the model on the slice holding the spot's vertices (its centre and point
    // size for spheres), attached; the model owns it.
    ModelItem* attachItem(const SpotItem& spot, Model* model, StackSlice* slice) const;

    // A grey-level ball of radius R: 200 at the centre, lower towards the rim, 0 outside.
    static VoxelMatrix<double> makeSphericalElement(int radius);
    // The first bin where the histogram rises again; 0 when it never does.
    static int initialThreshold(const Vector<unsigned int>& histogram);
    // A volume without positive values (or with a maximum beyond int) starts at 0.
    static ThresholdRange thresholdRange(const VoxelMatrix<double>& volume);
    // The (column, row) of the pixels that are at least the threshold (NaN is kept), row by
    // row; null when there are none.
    static std::unique_ptr<Vertices<int>> pixelsAtLeast(const PixelMatrix<double>& plane,
                                                       double threshold);

private:
    void status(const char* text) { notifyProgressed(std::string(text)); }
    // The status text, then the filter in place.
    template <class Filter>
    void applyFilter(const char* text, Filter& filter, VoxelMatrix<double>& volume)
    {
        status(text);
        filter.apply(volume);
    }

    bool resizeEnabled = false;
    Vector<int> resizeSize;
    Vector<int> originalSize;
    bool smoothingEnabled = false;
    int smoothingMethod = -1;
    int smoothingRadius = 0;
    bool topHatEnabled = false;
    int topHatShape = 1;
    int topHatRadius = 0;
    bool isotropyEnabled = false;
    int isotropyRadius = 0;
    std::string modelBasename;
    bool oneModelPerSpot = true;
    bool equivalentSpheres = false;

    VolumeResize<double> downResizer;
    VolumeResize<double> upResizer;
    SumFilter<double> sumFilter;
    MedianFilter<double> median;
    GaussianFilter<double> gaussian{1.0};
    MinFilter<double> minFilter;
    MaxFilter<double> maxFilter;
    VoxelMatrixErosion<double> erosion;
    VoxelMatrixDilatation<double> dilatation;
    IsotropyFilter<double> isotropy;
    ComponentLabelling<double> labelling;
    VoxelMatrix<double> structuringElement;
};

} // namespace voxira
