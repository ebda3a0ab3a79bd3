#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/filters/IteratedFilter.h"
#include "core/filters/NeighbourhoodFilter.h"
#include "core/imaging/PixelMatrixProcessing.h"
#include "core/imaging/VoxelMatrixProcessing.h"

namespace voxira {

// Replaces, in place, every element whose whole square (cube) of 2 radius + 1 elements per
// axis lies inside the data by the median of that neighbourhood, the ((W + 1) / 2)-th smallest
// of its W values; elements closer than radius to an edge keep their values. The iteration
// count gives the number of passes; only a single pass reports progress (one step per output
// row). Along an output row each column of the window is sorted once, as it enters, and
// every median is selected among the sorted columns from the previous one; 2-D windows of
// 3 x 3 and 5 x 5 take selection networks instead (MedianNetworks.h), and larger ones over
// integers spanning fewer than 256 values column histograms. Where NaN or a negative zero is
// near, the window is a sorted list of numbered cells instead, each value moved from the
// place its cell held, so that the order of insertions decides which of the values ends in
// the middle. Every path gives the same medians.
template <class T>
class MedianFilter : public PixelMatrixProcessing<T>,
                     public VoxelMatrixProcessing<T>,
                     public NeighbourhoodFilter,
                     public IteratedFilter {
public:
    MedianFilter();
    ~MedianFilter() override;
    MedianFilter(const MedianFilter&) = delete;
    MedianFilter& operator=(const MedianFilter&) = delete;

    void apply(PixelMatrix<T>& matrix) override;
    void apply(VoxelMatrix<T>& volume) override;

private:
    // One value of the window and the number (1 to W) of the window cell that holds it.
    struct WindowEntry {
        T value;
        int cell;
    };

    // The scratch of the rows of a piece of a pass, lent to one piece at a time.
    class Window {
    public:
        // A window of `lines` source lines of 2 radius + 1 values each.
        Window(int radius, int lines);

        // The medians of one output row, from the `lines` source rows of its neighbourhood
        // into columns radius to cols - radius - 1 of out.
        void filterRow(const T* const* lines, int cols, T* out);
        // The same by the cell-numbered window, whose order of insertions decides which of
        // several values that compare equal but differ (NaN, signed zeros) ends in the middle.
        void filterRowByCells(const T* const* lines, int cols, T* out);
        // The same for half-widths 1 and 2 by selection networks.
        void filterRowByNetwork(const T* const* lines, int cols, T* out);

    private:
        T selectFromColumns(T* const* columns, int m, int k, T previous, int rank);
        void resetWindow();
        void replaceCell(int cell, T value);

        int radius_;
        int windowSize_;
        int lineCount_;
        // Entries 0 and W + 1 hold the bounds; 1 to W the window values in order.
        std::unique_ptr<WindowEntry[]> sortedWindow;
        // Element c: the index in sortedWindow of cell c's entry.
        Vector<unsigned int> cellPositions;
        // The plain path: the first window of a row, the sorted columns of the window (a ring
        // of 2 radius + 1), views of them in window order and a position in each.
        std::unique_ptr<T[]> sortedValues_;
        std::unique_ptr<T[]> sortedColumns_;
        std::unique_ptr<T*[]> windowColumns_;
        std::unique_ptr<int[]> columnIndex_;
        // The network path's columns, merged ranks and results.
        std::vector<T> networkBuffer_;
    };

    void applyOnce(PixelMatrix<T>& matrix);
    void applyOnce(VoxelMatrix<T>& volume);
    void applyIterated(PixelMatrix<T>& matrix);
    void applyIterated(VoxelMatrix<T>& volume);

    // The column histograms of the histogram path, coarse and fine.
    struct Histograms {
        std::vector<std::uint16_t> coarse;
        std::vector<std::uint16_t> fine;
    };

    // The medians of output rows first to last - 1 of a 2-D pass by column histograms, for
    // integer values from low to low + 255.
    void applyByHistograms(const PixelMatrix<T>& source, PixelMatrix<T>& matrix, T low, int first,
                           int last, PieceProgress& progress, Histograms& histograms) const;
};

#define VOXIRA_EXTERN_MEDIAN_FILTER(T) extern template class MedianFilter<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_EXTERN_MEDIAN_FILTER)
#undef VOXIRA_EXTERN_MEDIAN_FILTER

} // namespace voxira
