#include "core/filters/ComponentLabelling.h"

#include <algorithm>
#include <climits>
#include <type_traits>

namespace voxira {

namespace {

const char* const pixelWhere = "void ComponentLabelling<T>::apply(PixelMatrix<T>&)";
const char* const voxelWhere = "void ComponentLabelling<T>::apply(VoxelMatrix<T>&)";
const char* const tooManyMessage = "Too many components for the element type";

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

} // namespace

template <class T> ComponentLabelling<T>::~ComponentLabelling() = default;

template <class T> void ComponentLabelling<T>::startRun(long long growthStep, const char* where)
{
    growthStep_ = static_cast<int>(growthStep);
    if (table_.getSize() != growthStep_) table_.setSize(growthStep_);
    table_[0] = 0;
    labelCount_ = 0;
    runWhere_ = where;
}

template <class T> int ComponentLabelling<T>::newLabel()
{
    if (labelCount_ >= labelLimit<T>()) throwError<RangeError>(runWhere_, tooManyMessage);
    const int k = ++labelCount_;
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

template <class T> int ComponentLabelling<T>::rootOf(int label)
{
    // Path halving: a label's new parent is its grandparent, which is smaller still.
    int* parent = table_.getData();
    while (parent[label] != label) {
        parent[label] = parent[parent[label]];
        label = parent[label];
    }
    return label;
}

template <class T> int ComponentLabelling<T>::joinLabels(int a, int b)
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

template <class T> int ComponentLabelling<T>::mergeLabels(int a, int b, int c)
{
    const int m = std::min(a, std::min(b, c));
    int* parent = table_.getData();
    parent[a] = m;
    parent[b] = m;
    parent[c] = m;
    return m;
}

template <class T> int ComponentLabelling<T>::labelOf(int up, int left)
{
    if (up == 0) return left != 0 ? left : newLabel();
    if (left == 0) return up;
    return joinLabels(up, left);
}

template <class T> int ComponentLabelling<T>::labelOf(int up, int left, int back)
{
    if (back == 0) return labelOf(up, left);
    if (up == 0) return left != 0 ? joinLabels(left, back) : back;
    if (left == 0) return joinLabels(up, back);
    return mergeLabels(rootOf(up), rootOf(left), rootOf(back));
}

template <class T>
template <bool HasUp, bool HasBack>
void ComponentLabelling<T>::labelRow(T* cur, const T* up, const T* back, int cols)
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

template <class T> void ComponentLabelling<T>::resolve()
{
    int* entry = table_.getData();
    int absorbed = 0;
    for (int k = 1; k <= labelCount_; ++k) {
        if (entry[k] == k) {
            entry[k] = k - absorbed;
        } else {
            entry[k] = entry[entry[k]];
            ++absorbed;
        }
    }
    labelCount_ -= absorbed;
}

template <class T> void ComponentLabelling<T>::renumberRow(T* x, int cols) const
{
    const int* entry = table_.getData();
    for (int c = 0; c < cols; ++c)
        x[c] = static_cast<T>(entry[static_cast<int>(x[c])]);
}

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
    startRun((static_cast<long long>(rows) + cols) / 2, pixelWhere);
    this->notifyStarted("");
    labelRow<false, false>(matrix[0].getData(), nullptr, nullptr, cols);
    for (int r = 1; r < rows; ++r)
        labelRow<true, false>(matrix[r].getData(), matrix[r - 1].getData(), nullptr, cols);
    resolve();
    for (int r = 0; r < rows; ++r)
        renumberRow(matrix[r].getData(), cols);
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
    startRun((static_cast<long long>(rows) + cols + planes) / 3, voxelWhere);
    this->notifyStarted("");

    // Plane 0 as in two dimensions.
    labelRow<false, false>(volume[0][0].getData(), nullptr, nullptr, cols);
    for (int r = 1; r < rows; ++r)
        labelRow<true, false>(volume[0][r].getData(), volume[0][r - 1].getData(), nullptr, cols);
    this->notifyProgressed(1, total);
    if (this->isCanceled()) return;

    // Row 0 of every later plane comes before the other rows of plane 1.
    for (int p = 1; p < planes; ++p)
        labelRow<false, true>(volume[p][0].getData(), nullptr, volume[p - 1][0].getData(), cols);
    for (int p = 1; p < planes; ++p) {
        for (int r = 1; r < rows; ++r)
            labelRow<true, true>(volume[p][r].getData(), volume[p][r - 1].getData(),
                                 volume[p - 1][r].getData(), cols);
        this->notifyProgressed(static_cast<unsigned int>(p + 1), total);
        if (this->isCanceled()) return;
    }

    resolve();
    for (int p = 0; p < planes; ++p)
        for (int r = 0; r < rows; ++r)
            renumberRow(volume[p][r].getData(), cols);
    this->notifyFinished("");
}

#define VOXIRA_INSTANTIATE_COMPONENT_LABELLING(T) template class ComponentLabelling<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_INSTANTIATE_COMPONENT_LABELLING)
#undef VOXIRA_INSTANTIATE_COMPONENT_LABELLING

} // namespace voxira
