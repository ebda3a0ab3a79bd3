#include "core/filters/ComponentLabelling.h"

#include <algorithm>
#include <climits>
#include <type_traits>
#include <vector>

#include "core/foundation/Parallel.h"

namespace voxira {

namespace {

const char* const pixelWhere = "void ComponentLabelling<T>::apply(PixelMatrix<T>&)";
const char* const voxelWhere = "void ComponentLabelling<T>::apply(VoxelMatrix<T>&)";
const char* const tooManyMessage = "Too many components for the element type";

// Elements of a slab of planes (a band of rows) of a parallel run, at least.
constexpr long long labellingSlabElements = 1 << 15;
// Slabs (bands) of a parallel run, at most.
constexpr long long labellingMaxSlabs = 8;

// The largest provisional label that T stores exactly and that the table, indexed by int,
// can hold.
template <class T> constexpr int labelLimit()
{
    if constexpr (std::is_same_v<T, short>)
        return 32767;
    else if constexpr (std::is_same_v<T, unsigned short>)
        return 65535;
    else if constexpr (std::is_same_v<T, float>)
        return 16777216;
    else
        return INT_MAX - 1;
}

// Planes per slab (rows per band) of `count` planes (rows) of `size` elements each.
int labellingSlab(int count, long long size)
{
    const long long bySize = (labellingSlabElements + size - 1) / size;
    const long long byCount = (count + labellingMaxSlabs - 1) / labellingMaxSlabs;
    return static_cast<int>(std::min<long long>(count, std::max(bySize, byCount)));
}

// The root of a label in a table where every parent is smaller than its child, with path
// halving: a label's new parent is its grandparent, which is smaller still.
int rootByHalving(int* parent, int label)
{
    while (parent[label] != label) {
        parent[label] = parent[parent[label]];
        label = parent[label];
    }
    return label;
}

} // namespace

// Outside the anonymous namespace: the lambdas of ComponentLabelling's members capture them.
namespace detail {

// The provisional labels of one scan: a table in which every parent is smaller than its
// child, and the number of labels made.
template <class T> class LabelScan {
public:
    LabelScan(long long growthStep, const char* where)
        : table_(static_cast<int>(growthStep)), growthStep_(static_cast<int>(growthStep)),
          where_(where)
    {
        table_[0] = 0;
    }

    int count() const { return count_; }
    Vector<int>& table() { return table_; }

    // Labels the row `cur` whose prior rows `up` and `back` are read where present.
    template <bool HasUp, bool HasBack> void labelRow(T* cur, const T* up, const T* back, int cols)
    {
        int left = 0;
        for (int c = 0; c < cols; ++c) {
            // Any value that does not compare equal to zero is foreground (a NaN too).
            if (cur[c] == T(0)) {
                left = 0;
                continue;
            }
            const int u = HasUp ? static_cast<int>(up[c]) : 0;
            int label;
            if constexpr (HasBack)
                label = labelOf(u, left, static_cast<int>(back[c]));
            else
                label = labelOf(u, left);
            cur[c] = static_cast<T>(label);
            left = label;
        }
    }

    // Labels planes [first, end) of the volume, in the order in which the whole volume's
    // scan reaches them: plane 0 first when it is one of them, then row 0 of the others, then
    // their other rows plane by plane. Plane `first` - 1 is not read. `sheet` takes the count
    // of labels made up to the end of row 0 of every plane. planeDone(p) follows each plane;
    // false stops the scan.
    void labelPlanes(VoxelMatrix<T>& volume, int first, int end, int& sheet,
                     FunctionRef<bool(int)> planeDone)
    {
        const int rows = volume.getRows();
        const int cols = volume.getCols();
        int rest = first + 1;
        if (first == 0) {
            labelRow<false, false>(volume[0][0].getData(), nullptr, nullptr, cols);
            for (int r = 1; r < rows; ++r)
                labelRow<true, false>(volume[0][r].getData(), volume[0][r - 1].getData(), nullptr,
                                      cols);
            if (!planeDone(0)) return;
        } else {
            labelRow<false, false>(volume[first][0].getData(), nullptr, nullptr, cols);
            rest = first;
        }
        for (int p = first + 1; p < end; ++p)
            labelRow<false, true>(volume[p][0].getData(), nullptr, volume[p - 1][0].getData(),
                                  cols);
        sheet = count_;
        for (int p = rest; p < end; ++p) {
            if (p == first)
                for (int r = 1; r < rows; ++r)
                    labelRow<true, false>(volume[p][r].getData(), volume[p][r - 1].getData(),
                                          nullptr, cols);
            else
                for (int r = 1; r < rows; ++r)
                    labelRow<true, true>(volume[p][r].getData(), volume[p][r - 1].getData(),
                                         volume[p - 1][r].getData(), cols);
            if (!planeDone(p)) return;
        }
    }

    // Turns the table into component numbers and the count into the number of components.
    void resolve()
    {
        int* entry = table_.getData();
        int absorbed = 0;
        for (int k = 1; k <= count_; ++k) {
            if (entry[k] == k) {
                entry[k] = k - absorbed;
            } else {
                entry[k] = entry[entry[k]];
                ++absorbed;
            }
        }
        count_ -= absorbed;
    }

    void renumberRow(T* x, int cols) const
    {
        const int* entry = table_.getData();
        for (int c = 0; c < cols; ++c)
            x[c] = static_cast<T>(entry[static_cast<int>(x[c])]);
    }

private:
    int newLabel()
    {
        if (count_ >= labelLimit<T>()) throwError<RangeError>(where_, tooManyMessage);
        const int k = ++count_;
        const int size = table_.getSize();
        if (k >= size) {
            // Geometric growth keeps the copying linear in the number of labels.
            const long long wanted = static_cast<long long>(size) + std::max(size, growthStep_);
            Vector<int> grown(static_cast<int>(std::min<long long>(wanted, INT_MAX)));
            std::copy(table_.getData(), table_.getData() + size, grown.getData());
            table_.swap(grown);
        }
        table_[k] = k;
        return k;
    }

    int rootOf(int label) { return rootByHalving(table_.getData(), label); }

    // The smaller of the roots of a and b, made the parent of the other.
    int joinLabels(int a, int b)
    {
        const int ra = rootOf(a);
        const int rb = rootOf(b);
        if (ra == rb) return ra;
        int* parent = table_.getData();
        if (ra < rb) {
            parent[rb] = ra;
            return ra;
        }
        parent[ra] = rb;
        return rb;
    }

    // The smallest of the three roots, made the parent of the other two.
    int mergeLabels(int a, int b, int c)
    {
        const int m = std::min(a, std::min(b, c));
        int* parent = table_.getData();
        parent[a] = m;
        parent[b] = m;
        parent[c] = m;
        return m;
    }

    // The label of a foreground element from its prior neighbours (0 where there is none).
    int labelOf(int up, int left)
    {
        if (up == 0) return left != 0 ? left : newLabel();
        if (left == 0) return up;
        return joinLabels(up, left);
    }

    int labelOf(int up, int left, int back)
    {
        if (back == 0) return labelOf(up, left);
        if (up == 0) return left != 0 ? joinLabels(left, back) : back;
        if (left == 0) return joinLabels(up, back);
        return mergeLabels(rootOf(up), rootOf(left), rootOf(back));
    }

    Vector<int> table_;
    int count_ = 0;
    int growthStep_;
    const char* where_;
};

// The labels of the slabs of a parallel run. A slab's labels made up to the end of row 0 of
// its planes (all of a band's) come, in the whole matrix's scan, after those of the slabs
// before it and before any other slab's later labels; in that order they are numbered in
// one table, whose union across the faces and ascending resolution give the numbering of
// the sequential scan.
template <class T> class LabelSlabs {
public:
    struct Slab {
        Vector<int> table;
        int count = 0;
        int sheet = 0;
    };

    explicit LabelSlabs(std::size_t count) : slabs_(count) {}

    Slab& operator[](std::size_t s) { return slabs_[s]; }
    std::size_t size() const { return slabs_.size(); }

    int labelsMade() const
    {
        long long made = 0;
        for (const Slab& s : slabs_)
            made += s.count;
        return static_cast<int>(made);
    }

    // Places every slab's labels in the joint table, each with its parent.
    void gather()
    {
        sheetBase_.resize(slabs_.size());
        laterBase_.resize(slabs_.size());
        int sheets = 0;
        for (std::size_t s = 0; s < slabs_.size(); ++s) {
            sheetBase_[s] = sheets;
            sheets += slabs_[s].sheet;
        }
        int next = sheets;
        for (std::size_t s = 0; s < slabs_.size(); ++s) {
            laterBase_[s] = next - slabs_[s].sheet;
            next += slabs_[s].count - slabs_[s].sheet;
        }
        joint_.setSize(next + 1);
        joint_[0] = 0;
        count_ = next;
        Parallel::forEach(slabs_.size(), [&](std::size_t s) {
            const int* parent = slabs_[s].table.getData();
            int* joint = joint_.getData();
            for (int l = 1; l <= slabs_[s].count; ++l)
                joint[index(s, l)] = index(s, parent[l]);
        });
    }

    // Joins the components of slab s - 1 in `before` with those of slab s in `after` that
    // they touch, element by element.
    void joinFace(std::size_t s, const T* before, const T* after, int n)
    {
        int lastA = 0;
        int lastB = 0;
        for (int c = 0; c < n; ++c) {
            const int a = static_cast<int>(before[c]);
            const int b = static_cast<int>(after[c]);
            if (a == 0 || b == 0 || (a == lastA && b == lastB)) continue;
            lastA = a;
            lastB = b;
            join(index(s - 1, a), index(s, b));
        }
    }

    // Numbers the components, turns every slab's table into the numbers of its labels and
    // returns the number of components.
    int resolve()
    {
        int* entry = joint_.getData();
        int absorbed = 0;
        for (int k = 1; k <= count_; ++k) {
            if (entry[k] == k) {
                entry[k] = k - absorbed;
            } else {
                entry[k] = entry[entry[k]];
                ++absorbed;
            }
        }
        Parallel::forEach(slabs_.size(), [&](std::size_t s) {
            int* number = slabs_[s].table.getData();
            for (int l = 1; l <= slabs_[s].count; ++l)
                number[l] = entry[index(s, l)];
        });
        return count_ - absorbed;
    }

    void renumberRow(std::size_t s, T* x, int cols) const
    {
        const int* number = slabs_[s].table.getData();
        for (int c = 0; c < cols; ++c)
            x[c] = static_cast<T>(number[static_cast<int>(x[c])]);
    }

private:
    int index(std::size_t s, int l) const
    {
        if (l == 0) return 0;
        return l <= slabs_[s].sheet ? sheetBase_[s] + l : laterBase_[s] + l;
    }

    int rootOf(int label) { return rootByHalving(joint_.getData(), label); }

    void join(int a, int b)
    {
        const int ra = rootOf(a);
        const int rb = rootOf(b);
        int* parent = joint_.getData();
        if (ra < rb)
            parent[rb] = ra;
        else if (rb < ra)
            parent[ra] = rb;
    }

    std::vector<Slab> slabs_;
    std::vector<int> sheetBase_;
    std::vector<int> laterBase_;
    Vector<int> joint_;
    int count_ = 0;
};

} // namespace detail

using detail::LabelScan;
using detail::LabelSlabs;

template <class T> ComponentLabelling<T>::~ComponentLabelling() = default;

template <class T> void ComponentLabelling<T>::apply(PixelMatrix<T>& matrix)
{
    const int rows = matrix.getRows();
    const int cols = matrix.getCols();
    if (rows <= 0 || cols <= 0) {
        labelCount_ = 0;
        this->notifyStarted("");
        this->notifyFinished("");
        return;
    }
    const long long growthStep = (static_cast<long long>(rows) + cols) / 2;
    const int band = labellingSlab(rows, cols);
    const int bands = (rows + band - 1) / band;
    const bool fits = static_cast<long long>(rows) * cols <= labelLimit<T>();
    this->notifyStarted("");
    if (bands == 1 || !fits) {
        LabelScan<T> scan(growthStep, pixelWhere);
        try {
            scan.template labelRow<false, false>(matrix[0].getData(), nullptr, nullptr, cols);
            for (int r = 1; r < rows; ++r)
                scan.template labelRow<true, false>(matrix[r].getData(), matrix[r - 1].getData(),
                                                    nullptr, cols);
        } catch (...) {
            labelCount_ = scan.count();
            throw;
        }
        scan.resolve();
        labelCount_ = scan.count();
        for (int r = 0; r < rows; ++r)
            scan.renumberRow(matrix[r].getData(), cols);
        this->notifyFinished("");
        return;
    }

    LabelSlabs<T> slabs(static_cast<std::size_t>(bands));
    Parallel::forEach(slabs.size(), [&](std::size_t s) {
        const int first = static_cast<int>(s) * band;
        const int end = std::min(rows, first + band);
        auto& slab = slabs[s];
        LabelScan<T> scan(growthStep, pixelWhere);
        scan.template labelRow<false, false>(matrix[first].getData(), nullptr, nullptr, cols);
        for (int r = first + 1; r < end; ++r)
            scan.template labelRow<true, false>(matrix[r].getData(), matrix[r - 1].getData(),
                                                nullptr, cols);
        slab.table.swap(scan.table());
        slab.count = scan.count();
        slab.sheet = slab.count;
    });
    slabs.gather();
    for (std::size_t s = 1; s < slabs.size(); ++s) {
        const int first = static_cast<int>(s) * band;
        slabs.joinFace(s, matrix[first - 1].getData(), matrix[first].getData(), cols);
    }
    labelCount_ = slabs.resolve();
    Parallel::forEach(slabs.size(), [&](std::size_t s) {
        const int first = static_cast<int>(s) * band;
        const int end = std::min(rows, first + band);
        for (int r = first; r < end; ++r)
            slabs.renumberRow(s, matrix[r].getData(), cols);
    });
    this->notifyFinished("");
}

template <class T> void ComponentLabelling<T>::apply(VoxelMatrix<T>& volume)
{
    const int rows = volume.getRows();
    const int cols = volume.getCols();
    const int planes = volume.getPlanes();
    if (rows <= 0 || cols <= 0 || planes <= 0) {
        labelCount_ = 0;
        this->notifyStarted("");
        this->notifyFinished("");
        return;
    }
    const unsigned int total = static_cast<unsigned int>(planes);
    const long long growthStep = (static_cast<long long>(rows) + cols + planes) / 3;
    const long long planeSize = static_cast<long long>(rows) * cols;
    const int slab = labellingSlab(planes, planeSize);
    const int slabCount = (planes + slab - 1) / slab;
    const bool fits = planeSize * planes <= labelLimit<T>();
    this->notifyStarted("");

    // A run cancelled before it starts labels plane 0 alone, as the sequential scan does.
    if (slabCount == 1 || !fits || this->isCanceled()) {
        LabelScan<T> scan(growthStep, voxelWhere);
        bool canceled = false;
        int sheet = 0;
        try {
            scan.labelPlanes(volume, 0, planes, sheet, [&](int p) {
                this->notifyProgressed(static_cast<unsigned int>(p + 1), total);
                canceled = this->isCanceled();
                return !canceled;
            });
        } catch (...) {
            labelCount_ = scan.count();
            throw;
        }
        labelCount_ = scan.count();
        if (canceled) return;
        scan.resolve();
        labelCount_ = scan.count();
        for (int p = 0; p < planes; ++p)
            for (int r = 0; r < rows; ++r)
                scan.renumberRow(volume[p][r].getData(), cols);
        this->notifyFinished("");
        return;
    }

    LabelSlabs<T> slabs(static_cast<std::size_t>(slabCount));
    PieceProgress progress(this, total);
    Parallel::forEach(slabs.size(), [&](std::size_t s) {
        if (this->isCanceled()) return;
        const int first = static_cast<int>(s) * slab;
        const int end = std::min(planes, first + slab);
        auto& part = slabs[s];
        LabelScan<T> scan(growthStep, voxelWhere);
        scan.labelPlanes(volume, first, end, part.sheet, [&](int) {
            progress.pieceDone();
            return true;
        });
        part.table.swap(scan.table());
        part.count = scan.count();
    });
    if (this->isCanceled()) {
        labelCount_ = slabs.labelsMade();
        return;
    }
    progress.finish();

    slabs.gather();
    for (std::size_t s = 1; s < slabs.size(); ++s) {
        const int first = static_cast<int>(s) * slab;
        for (int r = 0; r < rows; ++r)
            slabs.joinFace(s, volume[first - 1][r].getData(), volume[first][r].getData(), cols);
    }
    labelCount_ = slabs.resolve();
    Parallel::forEach(slabs.size(), [&](std::size_t s) {
        const int first = static_cast<int>(s) * slab;
        const int end = std::min(planes, first + slab);
        for (int p = first; p < end; ++p)
            for (int r = 0; r < rows; ++r)
                slabs.renumberRow(s, volume[p][r].getData(), cols);
    });
    this->notifyFinished("");
}

#define VOXIRA_INSTANTIATE_COMPONENT_LABELLING(T) template class ComponentLabelling<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_INSTANTIATE_COMPONENT_LABELLING)
#undef VOXIRA_INSTANTIATE_COMPONENT_LABELLING

} // namespace voxira
