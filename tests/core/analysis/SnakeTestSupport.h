#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/analysis/Snake.h"
#include "core/geometry/Curve.h"
#include "core/imaging/PixelMatrix.h"
#include "tests/support/ProgressRecorder.h"

namespace voxira::snaketest {

// An image of value `inside` on the disc of the given centre (column x, row y) and radius,
// 0 elsewhere.
template <class T>
PixelMatrix<T> discImage(int rows, int cols, double x, double y, double radius, double inside)
{
    PixelMatrix<T> m(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const double dx = j - x;
            const double dy = i - y;
            m(i, j) = static_cast<T>(dx * dx + dy * dy <= radius * radius ? inside : 0.0);
        }
    return m;
}

template <class T> PixelMatrix<T> blackImage(int rows, int cols)
{
    PixelMatrix<T> m(rows, cols);
    m.setZeros();
    return m;
}

// A closed 2-D curve through these (x, y) points.
template <class T> Curve<T> polygon(const std::vector<std::pair<double, double>>& points)
{
    Curve<T> c(2, static_cast<int>(points.size()), 0, 0, false);
    for (int k = 0; k < c.size(); ++k) {
        c.vertex(k)[0] = static_cast<T>(points[k].first);
        c.vertex(k)[1] = static_cast<T>(points[k].second);
    }
    return c;
}

// A closed counter-clockwise circle of n vertices.
template <class T> Curve<T> circle(double x, double y, double radius, int n)
{
    std::vector<std::pair<double, double>> points;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        points.emplace_back(x + radius * std::cos(a), y + radius * std::sin(a));
    }
    return polygon<T>(points);
}

// The smallest and largest distance of the curve's vertices from (x, y).
template <class T> std::pair<double, double> radialRange(const Curve<T>& c, double x, double y)
{
    double low = 1e300;
    double high = -1e300;
    for (int k = 0; k < c.size(); ++k) {
        const double r = std::hypot(double(c.vertex(k)[0]) - x, double(c.vertex(k)[1]) - y);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    return {low, high};
}

// The recorder that also keeps status texts, as "status" and the text.
class StatusRecorder : public testing::ProgressRecorder {
public:
    using testing::ProgressRecorder::subjectProgressed;
    void subjectProgressed(const std::string& status) override
    {
        events.push_back("status" + status);
    }
    int count(const std::string& event) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e == event;
        return n;
    }
};

// Exposes the internal steps and fields of the snake.
template <class T> class SnakeProbe : public Snake<T> {
public:
    using Snake<T>::edgeDisplacement;
    using Snake<T>::weights_;
};

} // namespace voxira::snaketest
