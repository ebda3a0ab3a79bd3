#pragma once

#include <iosfwd>
#include <string>
#include <type_traits>

#include "core/foundation/ElementTypes.h"
#include "core/foundation/Vector.h"
#include "core/imaging/PixelMatrix.h"
#include "core/linalg/Matrix.h"
#include "core/stack/VoxelCalibration.h"

namespace voxira {

namespace detail {
// The element types between which whole volumes convert.
template <class T>
constexpr bool isConvertibleVoxelType =
    std::is_same_v<T, unsigned char> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
    std::is_same_v<T, double> || std::is_same_v<T, long double>;

// One voxel converted for a volume conversion: floating values are truncated toward zero
// (NaN and values outside int give INT_MIN), unsigned char keeps the low 8 bits of the int.
template <class U, class T> inline U convertVoxel(T x)
{
    if constexpr (std::is_same_v<U, unsigned char> && std::is_floating_point_v<T>)
        return static_cast<unsigned char>(convertElement<int>(x));
    else
        return convertElement<U>(x);
}
} // namespace detail

// A volume of numbers: `planes` pixel matrices of rows x cols, with the length unit and size
// of one voxel. Voxel (i, j, k) is row i, column j of plane k. Sizing never initialises the
// values. Every plane is rows x cols; a plane resized on its own through operator[] must be
// restored before the arithmetic members are used.
template <class T> class VoxelMatrix {
public:
    // --- Storage and lifecycle ---
    VoxelMatrix();
    VoxelMatrix(int rows, int cols, int planes);
    VoxelMatrix(const VoxelMatrix& other);
    // Loads the file; a failure is rethrown as a plain Exception with this constructor traced.
    explicit VoxelMatrix(const std::string& fileName);
    ~VoxelMatrix();

    VoxelMatrix& operator=(const VoxelMatrix& other);
    // Exchanges sizes, planes and calibrations; no voxel is copied.
    void swap(VoxelMatrix& other);

    // Discards all values unless the three sizes are unchanged; planes < 1 leaves no planes.
    // The calibration is kept.
    void setSize(int rows, int cols, int planes);
    void setSize(const Vector<int>& size);

    void setVoxelCalibration(const VoxelCalibration& calibration);
    VoxelCalibration& getVoxelCalibration() { return calibration_; }
    const VoxelCalibration& getVoxelCalibration() const { return calibration_; }

    void fill(const T& value);
    void setZeros();
    void setOnes();
    // Every voxel v := fn(v), plane by plane, row by row.
    void apply(T (*fn)(T));

    // No bounds test: see isInside.
    T& operator()(int row, int col, int plane) { return planeArray_[plane][row][col]; }
    const T& operator()(int row, int col, int plane) const { return planeArray_[plane][row][col]; }
    PixelMatrix<T>& operator[](int plane) { return planeArray_[plane]; }
    const PixelMatrix<T>& operator[](int plane) const { return planeArray_[plane]; }

    // Copies block with its voxel (0, 0, 0) at (row, col, plane). A block that does not fit
    // entirely is refused before anything is written.
    void paste(int row, int col, int plane, const VoxelMatrix& block);
    // Exchanges planes k and planes - 1 - k; no voxel is copied.
    void reversePlanes();

    // Element-wise; the calibration takes no part.
    void operator+=(const VoxelMatrix& other);
    void operator-=(const VoxelMatrix& other);
    void operator*=(const VoxelMatrix& other);
    void operator+=(const T& value);
    void operator-=(const T& value);
    void operator*=(const T& value);
    // Integer volumes refuse a zero divisor with MathError.
    void operator/=(const T& value);

    // Sizes and values; the calibrations are not compared.
    bool operator==(const VoxelMatrix& other) const;
    bool operator!=(const VoxelMatrix& other) const;
    // --- End of storage and lifecycle ---

    // --- Sizes, projections, range and blocks ---
    // Rows for 1, cols for 2, planes for 3; ValueError otherwise.
    unsigned int getSize(int dimension) const;
    // (rows, cols, planes)
    Vector<int> getSize() const;
    int getRows() const { return rows_; }
    int getCols() const { return cols_; }
    int getPlanes() const { return planes_; }
    bool isInside(int row, int col, int plane) const
    {
        return row >= 0 && row < rows_ && col >= 0 && col < cols_ && plane >= 0 && plane < planes_;
    }
    bool hasSameSize(const VoxelMatrix& other) const
    {
        return rows_ == other.rows_ && cols_ == other.cols_ && planes_ == other.planes_;
    }

    // Per (row, col), the largest, smallest or summed value over the planes, in T.
    PixelMatrix<T> max() const;
    PixelMatrix<T> min() const;
    PixelMatrix<T> sum() const;
    // (smallest, largest) of the whole volume.
    Vector<T> range() const;
    // The voxels of the inclusive index ranges, with this volume's calibration. A range must
    // lie inside the volume (last = first - 1 gives an empty axis); others are refused.
    VoxelMatrix getBlock(int firstRow, int lastRow, int firstCol, int lastCol, int firstPlane,
                         int lastPlane) const;
    // --- End of sizes, projections, range and blocks ---

    // --- Histograms ---
    // Counts in nBins bins, bin k from origin + k binWidth, values below the first or beyond
    // the last boundary in the first or last bin. The mask form counts the voxels where a
    // mask of the same sizes is non-zero.
    Vectorui histogram(T origin, T binWidth, int nBins) const;
    Vectorui histogram(T origin, T binWidth, int nBins, const VoxelMatrix& mask) const;
    // --- End of histograms ---

    // --- Files ---
    // Replaces sizes, values and (current layout) calibration by the file's; either layout.
    // Headers that the file cannot back are refused with FileFormatError before anything
    // changes.
    void load(const std::string& fileName);
    // Reads a current-layout header and the values from just after the three marker words.
    void load(std::ifstream& in);
    // Sets the sizes and (current layout) calibration only; the matrix then holds no planes
    // and may only be asked for its sizes and calibration, loaded, assigned or destroyed.
    void loadHeader(const std::string& fileName);

    // The element-type code of the file format.
    static int typeCode();
    // The current layout, at the stream's position; the stream's state is not examined.
    void write(std::ostream& out) const;
    // Sizes and values without the header of the current layout.
    void writeHeaderless(std::ostream& out) const;
    // Writes a sibling file and renames it over fileName (over the file a link names; a
    // device or FIFO is written in place), so that a failed save leaves any old file as it was.
    void save(const std::string& fileName, bool overwrite) const;
    // --- End of files ---

    // --- Flattening, conversion and printing ---
    // Voxel (i, j, k) at index (k * rows + i) * cols + j.
    Vector<T> toVector() const;

    // A new volume of another element type with the same sizes and the default calibration.
    template <class U>
    requires(detail::isConvertibleVoxelType<T>&& detail::isConvertibleVoxelType<U> &&
             !std::is_same_v<T, U>)
    operator VoxelMatrix<U>() const
    {
        VoxelMatrix<U> r;
        r.setSize(getSize());
        for (int k = 0; k < planes_; ++k)
            for (int i = 0; i < rows_; ++i) {
                const T* src = planeArray_[k][i].getData();
                U* dst = r[k][i].getData();
                for (int j = 0; j < cols_; ++j)
                    dst[j] = detail::convertVoxel<U>(src[j]);
            }
        return r;
    }

    // The title and a line break (when not empty), then each plane as "-- Plane k" and one
    // line per row, on the standard output.
    void print(const std::string& title) const;
    // --- End of flattening, conversion and printing ---

private:
    void release();
    void copyFrom(const VoxelMatrix& other);
    void readValues(std::istream& in, const std::string& where, const std::string& fileName);
    void writeValues(std::ostream& out) const;

    int rows_ = 0;
    int cols_ = 0;
    int planes_ = 0;
    PixelMatrix<T>* planeArray_ = nullptr;
    VoxelCalibration calibration_;
};

} // namespace voxira

// X(T) for each of the nine element types of voxel matrices (no bool).
#define VOXIRA_FOR_EACH_VOXEL_TYPE(X)                                                              \
    X(char)                                                                                        \
    X(unsigned char)                                                                               \
    X(short)                                                                                       \
    X(unsigned short)                                                                              \
    X(int)                                                                                         \
    X(unsigned int)                                                                                \
    X(float)                                                                                       \
    X(double)                                                                                      \
    X(long double)

namespace voxira {
#define VOXIRA_EXTERN_VOXEL_MATRIX(T) extern template class VoxelMatrix<T>;
VOXIRA_FOR_EACH_VOXEL_TYPE(VOXIRA_EXTERN_VOXEL_MATRIX)
#undef VOXIRA_EXTERN_VOXEL_MATRIX
} // namespace voxira
