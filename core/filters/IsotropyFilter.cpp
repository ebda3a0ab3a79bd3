#include "core/filters/IsotropyFilter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/foundation/Parallel.h"

namespace voxira {

namespace {

// Lines along the rows are swept this many columns at a time; each line keeps its own bands
// and totals, so the block only shares the reading of the rows.
constexpr int blockLines = 32;

// A piece of the filter sweeps about this many voxels (whole sweeps), so that small volumes
// run as one piece.
constexpr std::size_t isotropyPieceElements = 8192;

// The per-row sums of a window: mass, then the masses times dc, dp, dc^2, dp^2 and dc dp.
constexpr int fieldCount = 6;
enum Field { Mass = 0, MassC, MassP, MassCC, MassPP, MassCP };

// The sweep of the lines (plane p, columns c0 .. c0 + n - 1) along the rows. Band k of a line
// holds the row-independent sums of the window's row at offset k - r; the bands live in a ring
// whose slot (head + k) mod (2r + 1) is band k, so that moving down a row shifts no data.
template <class T> class LineSweep {
public:
    explicit LineSweep(int radius)
        : r_(radius), width_(2 * radius + 1),
          bands_(static_cast<std::size_t>(width_) * fieldCount * blockLines),
          totals_(static_cast<std::size_t>(fieldCount) * blockLines),
          rowSums_(static_cast<std::size_t>(4) * blockLines)
    {
    }

    void run(const IsotropyFilter<T>& filter, const VoxelMatrix<T>& v, VoxelMatrix<T>& out, int p,
             int c0, int n)
    {
        const int rows = v.getRows();
        head_ = 0;
        std::fill(bands_.begin(), bands_.end(), T(0));
        std::fill(totals_.begin(), totals_.end(), T(0));
        for (int k = r_; k < width_ && k - r_ < rows; ++k)
            fill(v, p, k - r_, c0, n, k);
        for (int k = 0; k < width_; ++k)
            addBand(k, n, false);
        evaluate(filter, v, out, p, 0, c0, n);

        for (int i = 1; i < rows; ++i) {
            if (i - r_ - 1 >= 0) addBand(0, n, true);
            head_ = (head_ + 1) % width_;
            if (i + r_ < rows) {
                fill(v, p, i + r_, c0, n, 2 * r_);
                addBand(2 * r_, n, false);
            } else {
                clear(2 * r_, n);
            }
            evaluate(filter, v, out, p, i, c0, n);
        }
    }

private:
    T* band(int k, int field)
    {
        const int slot = (head_ + k) % width_;
        return bands_.data() + (static_cast<std::size_t>(slot) * fieldCount + field) * blockLines;
    }
    T* total(int field) { return totals_.data() + static_cast<std::size_t>(field) * blockLines; }
    T* rowSum(int which) { return rowSums_.data() + static_cast<std::size_t>(which) * blockLines; }

    void clear(int k, int n)
    {
        for (int f = 0; f < fieldCount; ++f)
            std::fill(band(k, f), band(k, f) + n, T(0));
    }

    // Band k from row `row`: over the window's planes, then its columns, in increasing order.
    void fill(const VoxelMatrix<T>& v, int p, int row, int c0, int n, int k)
    {
        clear(k, n);
        T* m = band(k, Mass);
        T* mc = band(k, MassC);
        T* mp = band(k, MassP);
        T* mcc = band(k, MassCC);
        T* mpp = band(k, MassPP);
        T* mcp = band(k, MassCP);
        const int cols = v.getCols();
        const int firstPlane = std::max(p - r_, 0);
        const int lastPlane = std::min(p + r_, v.getPlanes() - 1);
        for (int pp = firstPlane; pp <= lastPlane; ++pp) {
            const int dp = pp - p;
            const T tp = static_cast<T>(dp);
            const T tpp = tp * tp;
            const T* data = v[pp][row].getData();
            for (int dc = -r_; dc <= r_; ++dc) {
                const T tc = static_cast<T>(dc);
                const T tcc = tc * tc;
                const T tcp = tc * tp;
                // The lines whose column c0 + b + dc lies in the volume.
                const int b0 = std::max(0, -c0 - dc);
                const int b1 = std::min(n, cols - c0 - dc);
                if (b0 >= b1) continue;
                const T* x = data + (c0 + dc + b0);
                for (int b = b0; b < b1; ++b, ++x) {
                    const T w = *x;
                    m[b] += w;
                    mc[b] += w * tc;
                    mp[b] += w * tp;
                    mcc[b] += w * tcc;
                    mpp[b] += w * tpp;
                    mcp[b] += w * tcp;
                }
            }
        }
    }

    void addBand(int k, int n, bool subtract)
    {
        for (int f = 0; f < fieldCount; ++f) {
            T* t = total(f);
            const T* x = band(k, f);
            if (subtract)
                for (int b = 0; b < n; ++b)
                    t[b] -= x[b];
            else
                for (int b = 0; b < n; ++b)
                    t[b] += x[b];
        }
    }

    // Row i: the four sums that depend on the row offset, then the measure of every non-zero
    // voxel.
    void evaluate(const IsotropyFilter<T>& filter, const VoxelMatrix<T>& v, VoxelMatrix<T>& out,
                  int p, int i, int c0, int n)
    {
        T* sr = rowSum(0);
        T* srr = rowSum(1);
        T* srcol = rowSum(2);
        T* srp = rowSum(3);
        std::fill(rowSums_.begin(), rowSums_.end(), T(0));
        for (int k = 0; k < width_; ++k) {
            const T o = static_cast<T>(k - r_);
            const T oo = o * o;
            const T* m = band(k, Mass);
            const T* mc = band(k, MassC);
            const T* mp = band(k, MassP);
            for (int b = 0; b < n; ++b) {
                sr[b] += o * m[b];
                srr[b] += oo * m[b];
                srcol[b] += o * mc[b];
                srp[b] += o * mp[b];
            }
        }
        const T* voxels = v[p][i].getData() + c0;
        T* result = out[p][i].getData() + c0;
        const T* m0 = total(Mass);
        const T* sc = total(MassC);
        const T* sp = total(MassP);
        const T* scc = total(MassCC);
        const T* spp = total(MassPP);
        const T* scp = total(MassCP);
        for (int b = 0; b < n; ++b)
            if (voxels[b] != T(0))
                result[b] = filter.isotropy(m0[b], sr[b], sc[b], sp[b], srr[b], scc[b], spp[b],
                                            srcol[b], srp[b], scp[b]);
    }

    int r_;
    int width_;
    int head_ = 0;
    std::vector<T> bands_;
    std::vector<T> totals_;
    std::vector<T> rowSums_;
};

} // namespace

template <class T> IsotropyFilter<T>::IsotropyFilter() : tolerance_(T(0))
{
    IsotropyFilter<T>::setRadius(1);
}

template <class T> IsotropyFilter<T>::~IsotropyFilter() = default;

template <class T> void IsotropyFilter<T>::setRadius(const int radius)
{
    NeighbourhoodFilter::setRadius(radius);
    const long double width = 2.0L * radius + 1.0L;
    tolerance_ =
        static_cast<T>(width * width * width * static_cast<long double>(Vector<T>::epsilon()));
}

template <class T> void IsotropyFilter<T>::apply(VoxelMatrix<T>& volume)
{
    const int r = getRadius();
    if (r < 1) return;
    const int rows = volume.getRows();
    const int cols = volume.getCols();
    const int planes = volume.getPlanes();
    VoxelMatrix<T> result(rows, cols, planes);
    result.setZeros();
    result.setVoxelCalibration(volume.getVoxelCalibration());
    const unsigned int total = static_cast<unsigned int>(cols) * static_cast<unsigned int>(planes);
    // Pieces of whole (plane, column block) sweeps; each sweep writes its own lines only.
    const std::size_t blocksPerPlane =
        static_cast<std::size_t>((cols + blockLines - 1) / blockLines);
    const std::size_t sweeps = blocksPerPlane * static_cast<std::size_t>(planes);
    const std::size_t sweepElements =
        static_cast<std::size_t>(std::max(rows, 1)) * static_cast<std::size_t>(blockLines);
    const std::size_t sweepsPerPiece =
        std::max<std::size_t>(1, isotropyPieceElements / sweepElements);
    PieceProgress progress(this, total, 0);

    this->notifyStarted("");
    Parallel::forRanges(sweeps, sweepsPerPiece, [&](std::size_t begin, std::size_t end) {
        // The first piece sweeps its first block whatever the flag, as a single sweep does.
        if (begin > 0 && this->isCanceled()) return;
        LineSweep<T> sweep(r);
        for (std::size_t u = begin; u < end; ++u) {
            const int p = static_cast<int>(u / blocksPerPlane);
            const int c0 = static_cast<int>(u % blocksPerPlane) * blockLines;
            const int n = std::min(blockLines, cols - c0);
            if (rows > 0) sweep.run(*this, volume, result, p, c0, n);
            // Line by line, as if each had been swept alone.
            for (int b = 0; b < n; ++b) {
                progress.add(1);
                if (this->isCanceled()) return;
            }
        }
    });
    if (this->isCanceled()) return;
    progress.finish();
    volume.swap(result);
    this->notifyFinished("");
}

template <class T>
T IsotropyFilter<T>::isotropy(T s, T s1, T s2, T s3, T s11, T s22, T s33, T s12, T s13, T s23) const
{
    // Extended precision throughout; the tests against the tolerance are strict as stated.
    using X = long double;
    const X tau = tolerance_;
    const X w = s;
    if (w * w < tau) return T(0);
    if (mode_ != 0 && mode_ != 1) return T(0);

    const X m1 = s1 / w;
    const X m2 = s2 / w;
    const X m3 = s3 / w;
    const X c11 = s11 / w - m1 * m1;
    const X c22 = s22 / w - m2 * m2;
    const X c33 = s33 / w - m3 * m3;
    const X c12 = s12 / w - m1 * m2;
    const X c13 = s13 / w - m1 * m3;
    const X c23 = s23 / w - m2 * m3;
    const X i1 = c11 + c22 + c33;
    const X i2 = c11 * c22 + c11 * c33 + c22 * c33 - (c12 * c12 + c13 * c13 + c23 * c23);
    const X i3 = c11 * c22 * c33 + 2 * c12 * c13 * c23 -
                 (c11 * c23 * c23 + c22 * c13 * c13 + c33 * c12 * c12);

    if (mode_ == 1) {
        if (i3 < tau) return T(0);
        // A trace not above 0 only arises from negative weights.
        if (!(i1 > 0)) return T(0);
        const X r = 27 * i3 / (i1 * i1 * i1);
        return r >= tau ? static_cast<T>(r) : T(0);
    }

    // Mode 0: the eigenvalues are the roots of l^3 - i1 l^2 + i2 l - i3; with l = x + i1 / 3,
    // x^3 + p x + q = 0.
    const X third = i1 / 3;
    const X p = i2 - i1 * i1 / 3;
    const X q = -2 * i1 * i1 * i1 / 27 + i1 * i2 / 3 - i3;
    const X delta = q * q + 4 * p * p * p / 27;
    if (delta < -tau) {
        // Three distinct roots.
        const X rho = std::sqrt(-p / 3);
        const X theta = std::atan2(-std::sqrt(-delta), -q);
        const X largest = third + 2 * rho * std::cos(theta / 3);
        const X smallest = third + 2 * rho * std::cos((theta + X(12.566370614359172)) / 3);
        return smallest > tau ? static_cast<T>(smallest / largest) : T(0);
    }
    if (delta < tau) {
        if (p < -tau) {
            // A repeated root: (third - rho) twice and third + 2 rho when q < 0, else
            // third + rho twice and third - 2 rho.
            const X rho = std::sqrt(-p / 3);
            const X n = q >= 0 ? third - 2 * rho : third - rho;
            const X d = q >= 0 ? third + rho : third + 2 * rho;
            return n < 0 ? T(0) : static_cast<T>(n / d);
        }
        if (p < tau) return T(1); // a triple root
    }
    return T(0);
}

#define VOXIRA_INSTANTIATE_ISOTROPY_FILTER(T) template class IsotropyFilter<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_ISOTROPY_FILTER)
#undef VOXIRA_INSTANTIATE_ISOTROPY_FILTER

} // namespace voxira
