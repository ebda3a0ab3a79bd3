#include "core/filters/VolumeResize.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/filters/LineResampling.h"
#include "core/filters/SumFilter.h"
#include "core/foundation/Parallel.h"

namespace voxira {

namespace {

using detail::enlargeLine;
using detail::Sample;
using detail::sampleAt;
using detail::sampleLines;
using detail::sampleRow;
using detail::shrinkLine;
using detail::spacingFactor;

const char* const applyWhere = "void VolumeResize<T>::apply(VoxelMatrix<T>&)";
const char* const setSizeWhere = "void VolumeResize<T>::setSize(const Vector<int>&)";
const char* const setModeWhere = "void VolumeResize<T>::setMode(int)";

// The spacing of the new samples along the rows, the columns and the planes.
struct Factors {
    float rows, cols, planes;
};

template <class S> Factors factorsOf(const S& s)
{
    return {spacingFactor(s.oldRows, s.newRows), spacingFactor(s.oldCols, s.newCols),
            spacingFactor(s.oldPlanes, s.newPlanes)};
}

// Row `row` of plane q of the result from the planes of sample s, over the first cols
// elements.
template <class T>
void samplePlaneRow(VoxelMatrix<T>& v, int q, int row, const Sample& s, int cols, bool linear)
{
    const T* a = v[s.i0][row].getData();
    const T* b = s.last ? a : v[s.i0 + 1][row].getData();
    sampleLines(v[q][row].getData(), a, b, cols, s, linear);
}

// A piece of a pass covers about this many voxels (whole planes or rows), so that small
// volumes run as one piece.
std::size_t resizeUnitsPerPiece(std::size_t unitElements)
{
    constexpr std::size_t pieceElements = std::size_t(1) << 15;
    return unitElements == 0 ? pieceElements
                             : std::max<std::size_t>(1, pieceElements / unitElements);
}

} // namespace

template <class T> VolumeResize<T>::VolumeResize() : size_(3)
{
    size_.setZeros();
}

template <class T> VolumeResize<T>::VolumeResize(const VolumeResize& other) = default;

template <class T> VolumeResize<T>::~VolumeResize() = default;

template <class T> void VolumeResize<T>::setSize(const Vector<int>& size)
{
    if (size.getSize() != 3)
        throwError<SizeError>(setSizeWhere, "The target size must hold three values");
    size_ = size;
}

template <class T> void VolumeResize<T>::setMode(int mode)
{
    if (mode != Nearest && mode != Linear)
        throwError<ValueError>(setModeWhere, "Invalid interpolation mode");
    mode_ = mode;
}

template <class T> void VolumeResize<T>::apply(VoxelMatrix<T>& volume)
{
    const Sizes s{volume.getRows(), volume.getCols(), volume.getPlanes(),
                  size_[0],         size_[1],         size_[2]};
    if (s.newRows == s.oldRows && s.newCols == s.oldCols && s.newPlanes == s.oldPlanes) return;
    // A zero target would make the prefilter radius old / 0; an empty axis has nothing to
    // repeat. Both are refused before the volume changes.
    if (s.newRows < 1 || s.newCols < 1 || s.newPlanes < 1)
        throwError<ValueError>(applyWhere, "Invalid target size");
    if (s.oldRows < 1 || s.oldCols < 1 || s.oldPlanes < 1)
        throwError<SizeError>(applyWhere, "Cannot enlarge an empty volume");

    const bool noneGrows =
        s.newRows <= s.oldRows && s.newCols <= s.oldCols && s.newPlanes <= s.oldPlanes;
    const bool noneShrinks =
        s.newRows >= s.oldRows && s.newCols >= s.oldCols && s.newPlanes >= s.oldPlanes;
    if (noneGrows)
        shrink(volume, s);
    else if (noneShrinks)
        enlarge(volume, s);
    else
        resizeMixed(volume, s);
}

template <class T> void VolumeResize<T>::shrink(VoxelMatrix<T>& v, const Sizes& s)
{
    T window = T(1);
    if (prefilter_) {
        const Factors f = factorsOf(s);
        const float ratio = std::max({f.rows, f.cols, f.planes});
        const int r = static_cast<int>(std::floor(ratio));
        // Along an axis shorter than the window every voxel is a line end and is scaled by
        // the window's width, so the division below leaves that axis unfiltered.
        SumFilter<T> sum;
        sum.setRadius(r);
        sum.apply(v);
        const long double width = 2.0L * r + 1.0L;
        window = static_cast<T>(width * width * width);
    }

    if (mode_ == Nearest)
        shrinkNearest(v, s);
    else if (mode_ == Linear)
        shrinkLinear(v, s);

    VoxelMatrix<T> block = v.getBlock(0, s.newRows - 1, 0, s.newCols - 1, 0, s.newPlanes - 1);
    v.swap(block);
    if (prefilter_) v /= window;
}

template <class T>
void VolumeResize<T>::shrinkPasses(VoxelMatrix<T>& v, const Sizes& s, bool linear)
{
    const unsigned int total = s.steps();
    // Plain floats, so that the pieces capture nothing of this file's own types.
    const Factors f = factorsOf(s);
    const float rowsFactor = f.rows;
    const float colsFactor = f.cols;
    const float planesFactor = f.planes;
    // Every sample read lies at or after the one written, so the passes run forwards in
    // place. A pass with factor 1 would copy every sample onto itself. A plane is resampled
    // within itself and a row across the planes within itself: pieces of whole planes, then
    // of whole rows.
    this->notifyStarted("");
    PieceProgress progress(this, total, 0);
    const std::size_t planeElements =
        static_cast<std::size_t>(s.oldRows) * static_cast<std::size_t>(s.oldCols);
    Parallel::forRanges(
        static_cast<std::size_t>(s.oldPlanes), resizeUnitsPerPiece(planeElements),
        [&](std::size_t begin, std::size_t end) {
            for (int q = static_cast<int>(begin); q < static_cast<int>(end); ++q) {
                PixelMatrix<T>& plane = v[q];
                if (colsFactor != 1.0f)
                    for (int i = 0; i < s.oldRows; ++i)
                        shrinkLine(plane[i].getData(), s.oldCols, s.newCols, colsFactor, linear);
                // The columns run side by side, row after row.
                if (rowsFactor != 1.0f)
                    for (int i = 0; i < s.newRows; ++i)
                        sampleRow(plane, i, sampleAt(i, rowsFactor, s.oldRows), s.newCols, linear);
                progress.add(1);
            }
        });
    progress.finish();
    const std::size_t rowElements =
        static_cast<std::size_t>(s.newCols) * static_cast<std::size_t>(s.oldPlanes);
    Parallel::forRanges(static_cast<std::size_t>(s.newRows), resizeUnitsPerPiece(rowElements),
                        [&](std::size_t begin, std::size_t end) {
                            for (int i = static_cast<int>(begin); i < static_cast<int>(end); ++i) {
                                if (planesFactor != 1.0f)
                                    for (int q = 0; q < s.newPlanes; ++q)
                                        samplePlaneRow(v, q, i,
                                                       sampleAt(q, planesFactor, s.oldPlanes),
                                                       s.newCols, linear);
                                progress.add(1);
                            }
                        });
    progress.finish();
    this->notifyFinished("");
}

template <class T> void VolumeResize<T>::enlarge(VoxelMatrix<T>& v, const Sizes& s)
{
    {
        // The new volume has the default calibration, which the swap hands over.
        VoxelMatrix<T> grown(s.newRows, s.newCols, s.newPlanes);
        grown.paste(0, 0, 0, v);
        v.swap(grown);
    }
    if (mode_ == Nearest)
        enlargeNearest(v, s);
    else if (mode_ == Linear)
        enlargeLinear(v, s);
}

template <class T>
void VolumeResize<T>::enlargePasses(VoxelMatrix<T>& v, const Sizes& s, bool linear)
{
    const unsigned int total = s.steps();
    // Plain floats, so that the pieces capture nothing of this file's own types.
    const Factors f = factorsOf(s);
    const float rowsFactor = f.rows;
    const float colsFactor = f.cols;
    const float planesFactor = f.planes;
    // Every sample read lies at or before the one written, so the passes run backwards in
    // place; the linear form first copies the last old sample to the last new one. Pieces
    // of whole planes, then of whole rows, as when shrinking.
    this->notifyStarted("");
    PieceProgress progress(this, total, 0);
    const std::size_t planeElements =
        static_cast<std::size_t>(s.newRows) * static_cast<std::size_t>(s.newCols);
    Parallel::forRanges(
        static_cast<std::size_t>(s.oldPlanes), resizeUnitsPerPiece(planeElements),
        [&](std::size_t begin, std::size_t end) {
            for (int q = static_cast<int>(begin); q < static_cast<int>(end); ++q) {
                PixelMatrix<T>& plane = v[q];
                for (int i = 0; i < s.oldRows; ++i)
                    enlargeLine(plane[i].getData(), s.oldCols, s.newCols, colsFactor, linear);
                int i = s.newRows - 1;
                if (linear) {
                    sampleRow(plane, i, Sample{s.oldRows - 1, 0.0L, true}, s.newCols, false);
                    --i;
                }
                for (; i >= 0; --i)
                    sampleRow(plane, i, sampleAt(i, rowsFactor, s.oldRows), s.newCols, linear);
                progress.add(1);
            }
        });
    progress.finish();
    const std::size_t rowElements =
        static_cast<std::size_t>(s.newCols) * static_cast<std::size_t>(s.newPlanes);
    Parallel::forRanges(
        static_cast<std::size_t>(s.newRows), resizeUnitsPerPiece(rowElements),
        [&](std::size_t begin, std::size_t end) {
            for (int i = static_cast<int>(begin); i < static_cast<int>(end); ++i) {
                int q = s.newPlanes - 1;
                if (linear) {
                    samplePlaneRow(v, q, i, Sample{s.oldPlanes - 1, 0.0L, true}, s.newCols, false);
                    --q;
                }
                for (; q >= 0; --q)
                    samplePlaneRow(v, q, i, sampleAt(q, planesFactor, s.oldPlanes), s.newCols,
                                   linear);
                progress.add(1);
            }
        });
    progress.finish();
    this->notifyFinished("");
}

template <class T> void VolumeResize<T>::resizeMixed(VoxelMatrix<T>& v, const Sizes& s)
{
    // A shrink to the smaller size on each axis, then an enlargement, by copies that carry
    // the settings but none of the monitors.
    Vector<int> between(3);
    between[0] = std::min(s.oldRows, s.newRows);
    between[1] = std::min(s.oldCols, s.newCols);
    between[2] = std::min(s.oldPlanes, s.newPlanes);
    VolumeResize first(*this);
    first.setSize(between);
    first.apply(v);
    VolumeResize second(*this);
    second.apply(v);
}

#define VOXIRA_INSTANTIATE_VOLUME_RESIZE(T) template class VolumeResize<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_VOLUME_RESIZE)
#undef VOXIRA_INSTANTIATE_VOLUME_RESIZE

} // namespace voxira
