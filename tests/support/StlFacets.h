#pragma once

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace voxira::testing {

// One facet of an ASCII STL text: its normal and its corners, each corner also as the text
// that names it, so that corners written alike are one vertex.
struct Facet {
    double normal[3];
    std::vector<std::vector<double>> corners;
    std::vector<std::string> keys;
};

inline std::vector<Facet> readFacets(const std::string& stl)
{
    std::vector<Facet> facets;
    std::istringstream lines(stl);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "facet") {
            facets.emplace_back();
            words >> word; // "normal"
            for (double& c : facets.back().normal)
                words >> c;
        } else if (word == "vertex") {
            std::vector<double> p(3);
            words >> p[0] >> p[1] >> p[2];
            facets.back().corners.push_back(p);
            facets.back().keys.push_back(line.substr(line.find("vertex")));
        }
    }
    return facets;
}

// The STL text of the corner written for the point (the vertices lie far apart compared with
// the six digits written).
inline std::string keyOf(const std::vector<Facet>& facets, const std::vector<double>& p)
{
    for (const Facet& f : facets)
        for (std::size_t q = 0; q < f.corners.size(); ++q)
            if (std::abs(f.corners[q][0] - p[0]) + std::abs(f.corners[q][1] - p[1]) +
                    std::abs(f.corners[q][2] - p[2]) <
                1e-4)
                return f.keys[q];
    return "";
}

// A facet's corners as written, rotated to start at the smallest: the same face whatever
// corner it was written from, wound as written.
inline std::vector<std::string> faceOf(const Facet& f)
{
    std::vector<std::string> keys = f.keys;
    std::rotate(keys.begin(), std::min_element(keys.begin(), keys.end()), keys.end());
    return keys;
}

} // namespace voxira::testing
