/*
 * Checks that nthElement, given a key function, leaves a vector in the same arrangement that
 * std::nth_element gives with a less-than comparison on that key. Inputs come from a table of key
 * generators, each run at many sizes, and at every place for the small sizes. Each item is tagged
 * with its first position, so the order of equal keys is compared too.
 */
#include "core/foundation/NthElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using namespace voxira;

namespace {

// A value and where it started, so that the arrangement of equal values shows.
struct Item {
    double key;
    int origin;
    // Equality looks only at origin, so comparing two vectors checks that each position holds the
    // same original item, not merely an equal key.
    bool operator==(const Item& other) const { return origin == other.origin; }
};

std::vector<Item> items(const std::vector<double>& keys)
{
    std::vector<Item> v;
    for (std::size_t i = 0; i < keys.size(); ++i)
        v.push_back({keys[i], static_cast<int>(i)});
    return v;
}

// McIlroy 1999, "A killer adversary for quicksort": values that make the pivot of every round
// of std::nth_element the worst one, so that the selection falls back to its heap.
std::vector<double> killerKeys(int n)
{
    const int gas = n;
    std::vector<int> value(static_cast<std::size_t>(n), gas);
    int solid = 0;
    int candidate = 0;
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Each comparison of two gas values freezes the current candidate (or else y) to the next
    // solid number. The other gas value becomes the candidate, so values are fixed only as the
    // selection asks about them.
    std::nth_element(order.begin(), order.begin() + n / 2, order.end(), [&](int x, int y) {
        if (value[x] == gas && value[y] == gas) value[x == candidate ? x : y] = solid++;
        if (value[x] == gas)
            candidate = x;
        else if (value[y] == gas)
            candidate = y;
        return value[x] < value[y];
    });
    std::vector<double> keys;
    // Values never frozen get solid numbers after all the frozen ones, so the keys are the numbers
    // 0 to n-1 in some order.
    for (int v : value)
        keys.push_back(v == gas ? solid++ : v);
    return keys;
}

struct KeyCase {
    const char* name;
    std::function<std::vector<double>(int n, std::mt19937& random)> make;
};

const std::vector<KeyCase>& keyCases()
{
    static const std::vector<KeyCase> c = {
        {"distinct",
         [](int n, std::mt19937& r) {
             std::vector<double> k(static_cast<std::size_t>(n));
             std::uniform_real_distribution<double> u(0, 1);
             for (double& x : k)
                 x = u(r);
             return k;
         }},
        {"few values",
         [](int n, std::mt19937& r) {
             std::vector<double> k(static_cast<std::size_t>(n));
             std::uniform_int_distribution<int> u(0, 3);
             for (double& x : k)
                 x = u(r);
             return k;
         }},
        {"all equal", [](int n, std::mt19937&) { return std::vector<double>(n, 2.5); }},
        {"ascending",
         [](int n, std::mt19937&) {
             std::vector<double> k(static_cast<std::size_t>(n));
             std::iota(k.begin(), k.end(), 0.0);
             return k;
         }},
        {"descending",
         [](int n, std::mt19937&) {
             std::vector<double> k(static_cast<std::size_t>(n));
             std::iota(k.rbegin(), k.rend(), 0.0);
             return k;
         }},
        {"organ pipe",
         [](int n, std::mt19937&) {
             std::vector<double> k;
             for (int i = 0; i < n; ++i)
                 k.push_back(std::min(i, n - i));
             return k;
         }},
        {"zeros of both signs",
         [](int n, std::mt19937& r) {
             std::vector<double> k(static_cast<std::size_t>(n));
             std::uniform_int_distribution<int> u(0, 2);
             for (double& x : k)
                 x = u(r) == 0 ? -0.0 : u(r) == 1 ? 0.0 : 1.0;
             return k;
         }},
        {"some NaN",
         [](int n, std::mt19937& r) {
             std::vector<double> k(static_cast<std::size_t>(n));
             std::uniform_int_distribution<int> u(0, 9);
             for (double& x : k)
                 x = u(r) == 0 ? std::numeric_limits<double>::quiet_NaN() : u(r);
             return k;
         }},
        {"quadratic for median of three", [](int n, std::mt19937&) { return killerKeys(n); }},
    };
    return c;
}

} // namespace

TEST(NthElement, ArrangesAsTheStandardLibrary)
{
    // A fixed seed makes the inputs repeatable. The generator is shared, so each input depends on
    // all the draws made before it.
    std::mt19937 random(5);
    auto key = [](const Item& i) { return i.key; };
    for (const KeyCase& c : keyCases()) {
        for (int n : {0, 1, 2, 3, 4, 5, 8, 63, 64, 65, 129, 200, 1000, 5000, 40000}) {
            const std::vector<Item> input = items(c.make(n, random));
            // Every place for short ranges; the ends, the middle and a few others for long ones.
            std::vector<int> places;
            // Place n is included, where the nth position is the end of the range.
            if (n <= 200) {
                for (int m = 0; m <= n; ++m)
                    places.push_back(m);
            } else {
                places = {0, 1, n / 3, n / 2, n / 2 + 1, n - 1, n};
            }
            for (int m : places) {
                std::vector<Item> expected = input;
                std::nth_element(expected.begin(), expected.begin() + m, expected.end(),
                                 [](const Item& a, const Item& b) { return a.key < b.key; });
                std::vector<Item> got = input;
                nthElement(got.begin(), got.begin() + m, got.end(), key);
                // ASSERT stops at the first mismatch, and the message names the case, the size and
                // the place.
                ASSERT_EQ(got, expected) << c.name << ", " << n << " values, place " << m;
            }
        }
    }
}
