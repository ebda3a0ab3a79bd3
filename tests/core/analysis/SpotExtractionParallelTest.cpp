#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "core/analysis/SpotExtraction.h"
#include "tests/support/ThreadCounts.h"

namespace voxira {
namespace {

// The spots as compared: model names, then per item model, plane, size and vertices, then
// the plane ends.
std::vector<std::string> spotsText(const SpotExtraction::Spots& spots)
{
    std::vector<std::string> text;
    for (const auto& model : spots.models)
        text.push_back("model " + model->getName());
    for (const SpotExtraction::SpotItem& item : spots.items) {
        std::string line = std::to_string(item.model) + " " + std::to_string(item.plane) + " " +
                           std::to_string(item.pointSize) + ":";
        for (int i = 0; i < item.vertices.size(); ++i)
            line += " " + std::to_string(item.vertices.vertex(i)[0]) + "," +
                    std::to_string(item.vertices.vertex(i)[1]);
        text.push_back(line);
    }
    for (const std::size_t end : spots.planeEnds)
        text.push_back("end " + std::to_string(end));
    return text;
}

// Labels 0..n with values that are no label among them: NaN, -0, fractions, beyond n.
VoxelMatrix<double> spotLabels(int rows, int cols, int planes, int n)
{
    VoxelMatrix<double> v(rows, cols, planes);
    unsigned state = 11;
    for (int p = 0; p < planes; ++p)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                state = state * 1103515245u + 12345u;
                const unsigned k = (state >> 16) % 40;
                double value = static_cast<double>(k % (n + 1));
                if (k == 37) value = std::numeric_limits<double>::quiet_NaN();
                if (k == 38) value = -0.0;
                if (k == 39) value = n + 1.0;
                if (k == 36) value = 2.5;
                v[p][r].getData()[c] = (k < 20 && p % 5 == 3) ? 0.0 : value;
            }
    return v;
}

// The items of one plane by brute force: for each label in order, its voxels row by row.
std::vector<std::string> spotsReference(const VoxelMatrix<double>& v, int n, int planes,
                                        bool perSpot, const std::string& base)
{
    std::vector<std::string> text;
    const int models = perSpot ? n : 1;
    for (int m = 0; m < models; ++m) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%03d", m);
        text.push_back("model " + (perSpot ? base + digits : base));
    }
    std::vector<std::string> ends;
    std::size_t count = 0;
    for (int p = 0; p < planes; ++p) {
        for (int l = 1; l <= n; ++l) {
            std::string line;
            for (int r = 0; r < v.getRows(); ++r)
                for (int c = 0; c < v.getCols(); ++c)
                    if (v[p][r].getData()[c] == l)
                        line += " " + std::to_string(c) + "," + std::to_string(r);
            if (line.empty()) continue;
            text.push_back(std::to_string(perSpot ? l - 1 : 0) + " " + std::to_string(p) + " " +
                           std::to_string(0.0f) + ":" + line);
            ++count;
        }
        ends.push_back("end " + std::to_string(count));
    }
    text.insert(text.end(), ends.begin(), ends.end());
    return text;
}

// Point-set spots of many planes, a plane count below the volume's, one model per spot or
// one for all: the brute-force lists at every thread count.
TEST(SpotExtractionParallel, MakesPointSpotsPlaneByPlaneAtEveryThreadCount)
{
    const int n = 9;
    const VoxelMatrix<double> labels = spotLabels(23, 31, 41, n);
    Vector<float> calibration(3);
    calibration[0] = calibration[1] = calibration[2] = 1.0f;
    for (const bool perSpot : {true, false})
        for (const int planes : {41, 17, 1}) {
            SCOPED_TRACE(std::to_string(perSpot) + " " + std::to_string(planes));
            SpotExtraction extraction;
            extraction.setModels("spot", perSpot, false);
            const auto expected = spotsReference(labels, n, planes, perSpot, "spot");
            const auto runs = testing::atEveryThreadCount(
                [&] { return spotsText(extraction.makeSpots(labels, n, planes, calibration)); });
            for (std::size_t t = 0; t < runs.size(); ++t)
                EXPECT_EQ(runs[t], expected) << "at " << testing::kThreadCounts[t] << " threads";
        }
}

} // namespace
} // namespace voxira
