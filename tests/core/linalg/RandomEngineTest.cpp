/*
 * Checks RecommendedRandomEngine against a fixed reference sequence and then the rules built on
 * it. Each nextInteger or nextReal call consumes one raw 64-bit output in call order. A seed of
 * zero or less is replaced by the clock and reported back. Equal seeds replay the same interleaved
 * draws through the RandomEngine interface, and every draw stays in range.
 */
#include "core/linalg/RecommendedRandomEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <memory>

using namespace voxira;

namespace {

// First outputs of the published generator seeded with 1.
constexpr std::uint64_t kSeed1Outputs[] = {17925598777506749664ULL, 7585103483612287758ULL,
                                           11728924528140059023ULL, 8886250160819003593ULL,
                                           13084307375230312426ULL};

} // namespace

TEST(RecommendedRandomEngine, SeedOneGivesPublishedSequence)
{
    RecommendedRandomEngine e;
    // setSeed returns the seed it actually used, and a positive seed comes back unchanged.
    EXPECT_EQ(e.setSeed(1), 1);
    for (std::uint64_t expected : kSeed1Outputs) EXPECT_EQ(e.next64(), expected);
}

TEST(RecommendedRandomEngine, IntegerAndRealDrawsReduceTheRawOutput)
{
    RecommendedRandomEngine e;
    e.setSeed(1);
    // Every raw output above is larger than 2^31 - 1 and is reduced modulo it.
    EXPECT_EQ(e.nextInteger(), 822109982u);
    EXPECT_EQ(e.nextInteger(), 399587820u);
    EXPECT_EQ(e.nextInteger(), 112363264u);
    // A real draw is the raw output scaled by 2^-64. The three integer draws above used outputs 0
    // to 2, so these two take outputs 3 and 4.
    EXPECT_EQ(e.nextReal(), static_cast<double>(kSeed1Outputs[3]) * 0x1p-64);
    EXPECT_EQ(e.nextReal(), static_cast<double>(kSeed1Outputs[4]) * 0x1p-64);
}

TEST(RecommendedRandomEngine, NonPositiveSeedTakesTheClock)
{
    RecommendedRandomEngine e;
    for (int seed : {0, -7}) {
        // The reported seed must be a clock reading, in seconds as std::time gives it, taken
        // between before and after.
        const auto before = static_cast<int>(std::time(nullptr));
        const int used = e.setSeed(seed);
        const auto after = static_cast<int>(std::time(nullptr));
        EXPECT_GE(used, before);
        EXPECT_LE(used, after);
        // The engine is seeded with the value it reports.
        RecommendedRandomEngine same;
        same.setSeed(used);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(e.next64(), same.next64());
    }
    // Clock seeding leaves no mode behind: a later positive seed is still used as given.
    EXPECT_EQ(e.setSeed(5), 5);
}

TEST(RecommendedRandomEngine, EqualSeedsGiveEqualInterleavedSequences)
{
    // Held through the RandomEngine base, so the draws go through the virtual interface.
    std::unique_ptr<RandomEngine> a = std::make_unique<RecommendedRandomEngine>();
    std::unique_ptr<RandomEngine> b = std::make_unique<RecommendedRandomEngine>();
    a->setSeed(12345);
    b->setSeed(12345);
    for (int i = 0; i < 100; ++i) {
        if (i % 3 == 0) EXPECT_EQ(a->nextReal(), b->nextReal());
        else EXPECT_EQ(a->nextInteger(), b->nextInteger());
    }
    // Reseeding restarts the sequence.
    RecommendedRandomEngine c;
    c.setSeed(12345);
    const double first = c.nextReal();
    c.nextInteger();
    c.setSeed(12345);
    EXPECT_EQ(c.nextReal(), first);
    // Different seeds give different sequences.
    c.setSeed(12346);
    a->setSeed(12345);
    EXPECT_NE(c.nextInteger(), a->nextInteger());
}

TEST(RecommendedRandomEngine, DrawsStayInRange)
{
    RecommendedRandomEngine e;
    e.setSeed(77);
    for (int i = 0; i < 100000; ++i) {
        EXPECT_LE(e.nextInteger(), 2147483647u);
        const double r = e.nextReal();
        EXPECT_GE(r, 0.0);
        // nextReal may return exactly 1.0, because an output near 2^64 rounds to 2^64 when
        // converted to double, and 2^64 times 2^-64 is 1.
        EXPECT_LE(r, 1.0);
    }
}
