#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "core/foundation/ProgressMonitor.h"
#include "core/foundation/ProgressSubject.h"
#include "core/imaging/PixelMatrix.h"
#include "core/imaging/VoxelMatrix.h"
#include "tests/core/imaging/VoxelTestSupport.h"
#include "tests/core/linalg/MatrixTestSupport.h"
#include "tests/support/ExpectError.h"

namespace voxira::optest {

using voxeltest::makeVolume;
using voxira::test::makeMatrix;
using voxira::test::makeVector;
using voxira::testing::expectError;

using FloatTypes = ::testing::Types<float, double, long double>;
using ThresholdingTypes = ::testing::Types<int, float, double, long double>;
using ProcessingTypes =
    ::testing::Types<short, unsigned short, int, unsigned int, float, double, long double>;

// The notifications of a progress subject as "started", "d/t" and "finished".
class Recorder : public ProgressMonitor {
public:
    void subjectStarted(const std::string&) override { events.push_back("started"); }
    void subjectFinished(const std::string&) override { events.push_back("finished"); }
    void subjectProgressed(unsigned int done, unsigned int total) override
    {
        events.push_back(std::to_string(done) + "/" + std::to_string(total));
    }
    std::vector<std::string> events;
};

// A recorder that cancels its subject when it reports the given step done.
class CancelAt : public Recorder {
public:
    explicit CancelAt(unsigned int done) : done_(done) {}
    void subjectProgressed(unsigned int done, unsigned int total) override
    {
        Recorder::subjectProgressed(done, total);
        if (done == done_) getCurrentSubject()->cancel();
    }

private:
    unsigned int done_;
};

// A recorder that cancels its subject once it reports a count at or past the given one (a
// parallel run may report several steps at once).
class CancelFrom : public Recorder {
public:
    explicit CancelFrom(unsigned int done) : done_(done) {}
    void subjectProgressed(unsigned int done, unsigned int total) override
    {
        Recorder::subjectProgressed(done, total);
        if (done >= done_) getCurrentSubject()->cancel();
    }

private:
    unsigned int done_;
};

// "started", then the steps 1/total ... total/total, then "finished" (when finished).
inline std::vector<std::string> steps(unsigned int total, bool finished = true)
{
    std::vector<std::string> e{"started"};
    for (unsigned int d = 1; d <= total; ++d)
        e.push_back(std::to_string(d) + "/" + std::to_string(total));
    if (finished) e.push_back("finished");
    return e;
}

template <class T> PixelMatrix<T> pixels(std::initializer_list<std::initializer_list<double>> rows)
{
    return PixelMatrix<T>(makeMatrix<T>(rows));
}

// The elements row by row, as long double (exact for every element type used here).
template <class T> std::vector<long double> elements(const Matrix<T>& m)
{
    std::vector<long double> r;
    for (int i = 0; i < m.getRows(); ++i)
        for (int j = 0; j < m.getCols(); ++j)
            r.push_back(static_cast<long double>(m(i, j)));
    return r;
}

// The voxels plane by plane, row by row.
template <class T> std::vector<long double> elements(const VoxelMatrix<T>& v)
{
    std::vector<long double> r;
    for (int k = 0; k < v.getPlanes(); ++k)
        for (int i = 0; i < v.getRows(); ++i)
            for (int j = 0; j < v.getCols(); ++j)
                r.push_back(static_cast<long double>(v(i, j, k)));
    return r;
}

template <class T> std::vector<long double> elements(const Vector<T>& v)
{
    std::vector<long double> r;
    for (int i = 0; i < v.getSize(); ++i)
        r.push_back(static_cast<long double>(v[i]));
    return r;
}

// The same value, with the same sign of zero; any NaN matches any NaN.
template <class T> bool sameBits(T x, T y)
{
    if constexpr (std::is_floating_point_v<T>)
        return (x != x && y != y) || (x == y && std::signbit(x) == std::signbit(y));
    else
        return x == y;
}

// Voxel-by-voxel sameBits, for the comparisons against reference forms.
template <class T>
::testing::AssertionResult sameValues(const VoxelMatrix<T>& a, const VoxelMatrix<T>& b)
{
    if (!a.hasSameSize(b)) return ::testing::AssertionFailure() << "sizes differ";
    for (int k = 0; k < a.getPlanes(); ++k)
        for (int i = 0; i < a.getRows(); ++i)
            for (int j = 0; j < a.getCols(); ++j) {
                const T x = a(i, j, k);
                const T y = b(i, j, k);
                if (!sameBits(x, y))
                    return ::testing::AssertionFailure() << "voxel (" << i << ", " << j << ", " << k
                                                         << "): " << +x << " vs " << +y;
            }
    return ::testing::AssertionSuccess();
}

} // namespace voxira::optest
