#include <cstdlib>
#include <utility>
#include <vector>

#include "core/filters/Thresholding.h"
#include "core/geometry/Curve.h"

namespace voxira {

template <class T> void Thresholding<T>::removeInterior(PixelMatrix<T>& image) const
{
    const int rows = image.getRows();
    const int cols = image.getCols();
    if (rows < 3 || cols < 3) return;
    const T high = highValue_;
    // Rows i - 1 and i as they were before the pass; row i + 1 is still unchanged.
    Vector<T> above = image[0];
    Vector<T> here(cols);
    for (int i = 1; i + 1 < rows; ++i) {
        here = image[i];
        const T* a = above.getData();
        const T* h = here.getData();
        const T* b = image[i + 1].getData();
        T* out = image[i].getData();
        auto highColumn = [&](int j) { return a[j] == high && h[j] == high && b[j] == high; };
        // The three column flags move along the row: one new column per pixel.
        bool left = highColumn(0);
        bool middle = highColumn(1);
        for (int j = 1; j + 1 < cols; ++j) {
            const bool right = highColumn(j + 1);
            if (left && middle && right) out[j] = lowValue_;
            left = middle;
            middle = right;
        }
        above.swap(here);
    }
}

namespace {

// Headings: 0 up (row - 1), 1 down (row + 1), 2 right (column + 1), 3 left (column - 1).
// Each heading tries the right diagonal, straight on, then the left diagonal; a failed try
// turns left.
struct Step {
    int dr;
    int dc;
    int heading;
};
struct Rule {
    Step tries[3];
    int turn;
};
constexpr Rule rules[4] = {
    {{{-1, 1, 2}, {-1, 0, 0}, {-1, -1, 0}}, 3},
    {{{1, -1, 3}, {1, 0, 1}, {1, 1, 1}}, 2},
    {{{1, 1, 1}, {0, 1, 2}, {-1, 1, 2}}, 0},
    {{{-1, -1, 0}, {0, -1, 3}, {1, -1, 3}}, 1},
};

using Pixel = std::pair<int, int>;

} // namespace

template <class T>
void Thresholding<T>::traceContour(Curve<int>& curve, int row, int column,
                                   const PixelMatrix<T>& image, int tolerance) const
{
    const char* const where =
        "void Thresholding<T>::traceContour(Curve<int>&,int,int,const PixelMatrix<T>&,int) const";
    const int rows = image.getRows();
    const int cols = image.getCols();
    if (!curve.server() || curve.dimension() < 2)
        throwError<UsageError>(where, "The curve needs a vertex server with two coordinates");
    if (row < 0 || row >= rows || column < 0 || column >= cols)
        throwError<ValueError>(where, "Start pixel outside the image");
    const T high = highValue_;
    if (!(image(row, column) == high)) throwError<ValueError>(where, "No closed contour found");

    const Pixel start(row, column);
    std::vector<Pixel> walk{start};
    int r = row;
    int c = column;
    int heading = 1;
    int pdr = 100; // no real step has this value
    int pdc = 100;
    // The walk is a function of (pixel, heading): a state met twice is a loop that misses the
    // start, which a region's boundary does from some start pixels. It is stopped there, and
    // after 4 rows columns moves at the latest.
    const long long states = 4LL * rows * cols;
    std::vector<bool> seen(static_cast<std::size_t>(states), false);
    for (long long moves = 0;; ++moves) {
        const long long state = (static_cast<long long>(r) * cols + c) * 4 + heading;
        if (moves >= states || seen[state])
            throwError<ValueError>(where, "No closed contour found");
        seen[state] = true;

        int nr = r;
        int nc = c;
        bool found = false;
        for (int attempt = 0; attempt < 3 && !found; ++attempt) {
            const bool leaves = (heading == 0 && r == 0) || (heading == 1 && r == rows - 1) ||
                                (heading == 2 && c == cols - 1) || (heading == 3 && c == 0);
            if (!leaves)
                for (const Step& s : rules[heading].tries) {
                    const int tr = r + s.dr;
                    const int tc = c + s.dc;
                    if (tr < 0 || tr >= rows || tc < 0 || tc >= cols) continue;
                    if (image(tr, tc) == high) {
                        nr = tr;
                        nc = tc;
                        heading = s.heading;
                        found = true;
                        break;
                    }
                }
            if (!found) heading = rules[heading].turn;
        }

        const int dr = nr - r;
        const int dc = nc - c;
        const bool atStart = nr == row && nc == column;
        if (dr == pdr && dc == pdc) {
            walk.back() = Pixel(nr, nc);
        } else if ((dr == pdr) != (dc == pdc) && tolerance > 0) {
            const Pixel& p = walk[walk.size() - 2];
            const Pixel& l = walk.back();
            const long long area = static_cast<long long>(l.first - p.first) * (nc - p.second) -
                                   static_cast<long long>(l.second - p.second) * (nr - p.first);
            if (std::llabs(area) <= tolerance)
                walk.back() = Pixel(nr, nc);
            else if (!atStart)
                walk.emplace_back(nr, nc);
            pdr = dr;
            pdc = dc;
        } else {
            if (atStart) break;
            walk.emplace_back(nr, nc);
            pdr = dr;
            pdc = dc;
        }
        if (atStart) break;
        r = nr;
        c = nc;
    }

    // Only a finished walk reaches the curve.
    Vector<int> v;
    v.setZeros(curve.dimension());
    for (const Pixel& p : walk) {
        v[0] = p.first;
        v[1] = p.second;
        curve.appendVertex(v);
    }
}

#define VOXIRA_INSTANTIATE_THRESHOLDING_CONTOURS(T)                                                \
    template void Thresholding<T>::removeInterior(PixelMatrix<T>&) const;                          \
    template void Thresholding<T>::traceContour(Curve<int>&, int, int, const PixelMatrix<T>&, int) \
        const;
VOXIRA_FOR_EACH_THRESHOLDING_TYPE(VOXIRA_INSTANTIATE_THRESHOLDING_CONTOURS)
#undef VOXIRA_INSTANTIATE_THRESHOLDING_CONTOURS

} // namespace voxira
