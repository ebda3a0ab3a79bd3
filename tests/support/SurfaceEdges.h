#pragma once

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace voxira::testing {

// How often each directed edge (a, b) of a set of faces is used, faces given by their corners
// in order; Key names a vertex (a vertex number, or the text of a position).
template <class Key> class DirectedEdges {
public:
    // The edges of the closed loop through the corners in order.
    void addFace(const std::vector<Key>& corners)
    {
        for (std::size_t q = 0; q < corners.size(); ++q)
            ++uses_[{corners[q], corners[(q + 1) % corners.size()]}];
    }

    // Success when every directed edge is used as often as its reverse (with once, both exactly
    // once): a closed, consistently oriented surface. Otherwise the first offending edge.
    ::testing::AssertionResult balanced(bool once) const
    {
        for (const auto& [edge, count] : uses_) {
            const auto back = uses_.find({edge.second, edge.first});
            const int reverse = back == uses_.end() ? 0 : back->second;
            if (count != reverse || (once && count != 1))
                return ::testing::AssertionFailure()
                       << "edge " << ::testing::PrintToString(edge.first) << " - "
                       << ::testing::PrintToString(edge.second) << " used " << count
                       << " times, reversed " << reverse << " times";
        }
        return ::testing::AssertionSuccess();
    }

    int edgeCount() const { return static_cast<int>(uses_.size()); }

private:
    std::map<std::pair<Key, Key>, int> uses_;
};

} // namespace voxira::testing
