/*
 * Tests VectorStatistics as a record of seven optional fields, each getter throwing UsageError
 * until its setter has run, and Vector::getStatistics, which fills count, min, max, median, sum
 * and mean but leaves extra unset. expectAllAbsent checks all seven getters of one record, and
 * full builds a record with every field set, so copying, assignment and clear can be checked field
 * by field. The failure test shows which step of getStatistics raises for empty and for integer
 * vectors.
 */
#include "core/foundation/VectorStatistics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/foundation/Vector.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using voxira::testing::expectError;

namespace {

// Every getter of an absent field throws; this checks that all seven do.
template <class T> void expectAllAbsent(const VectorStatistics<T>& s)
{
    // One message serves every field; only the where text names the getter.
    const std::string what = "This statistic has not been set";
    expectError<UsageError>([&] { s.getCount(); }, "int VectorStatistics<T>::getCount() const", what);
    expectError<UsageError>([&] { s.getMin(); }, "T VectorStatistics<T>::getMin() const", what);
    expectError<UsageError>([&] { s.getMax(); }, "T VectorStatistics<T>::getMax() const", what);
    expectError<UsageError>([&] { s.getMedian(); }, "T VectorStatistics<T>::getMedian() const", what);
    expectError<UsageError>([&] { s.getSum(); }, "T VectorStatistics<T>::getSum() const", what);
    expectError<UsageError>([&] { s.getMean(); }, "T VectorStatistics<T>::getMean() const", what);
    expectError<UsageError>([&] { s.getExtra(); }, "T VectorStatistics<T>::getExtra() const", what);
}

// Every field set, with values matching the data 1, 2, 3 and extra at 9.
VectorStatistics<double> full()
{
    VectorStatistics<double> s;
    s.setCount(3);
    s.setMin(1);
    s.setMax(3);
    s.setMedian(2);
    s.setSum(6);
    s.setMean(2);
    s.setExtra(9);
    return s;
}

} // namespace

TEST(VectorStatisticsRecord, NewRecordHasNoField)
{
    expectAllAbsent(VectorStatistics<double>());
    expectAllAbsent(VectorStatistics<int>());
}

TEST(VectorStatisticsRecord, SettersCreateThenOverwrite)
{
    VectorStatistics<int> s;
    // A setter creates its field on the first call and overwrites it later; other fields stay
    // unset.
    s.setMin(4);
    EXPECT_EQ(s.getMin(), 4);
    s.setMin(-2);
    EXPECT_EQ(s.getMin(), -2);
    s.setCount(7);
    EXPECT_EQ(s.getCount(), 7);
    expectError<UsageError>([&] { s.getMax(); }, "T VectorStatistics<T>::getMax() const",
                            "This statistic has not been set");
}

TEST(VectorStatisticsRecord, CopiesDoNotShareFields)
{
    VectorStatistics<double> source;
    source.setCount(3);
    source.setMin(1.5);
    source.setSum(6);
    // The copy takes exactly the set fields; fields absent in the source stay absent.
    VectorStatistics<double> copy(source);
    EXPECT_EQ(copy.getCount(), 3);
    EXPECT_EQ(copy.getMin(), 1.5);
    EXPECT_EQ(copy.getSum(), 6.0);
    expectError<UsageError>([&] { copy.getMean(); }, "T VectorStatistics<T>::getMean() const",
                            "This statistic has not been set");
    // Writes to the copy, including a new field, do not reach the source.
    copy.setMin(-1);
    copy.setMax(8);
    EXPECT_EQ(source.getMin(), 1.5);
    expectError<UsageError>([&] { source.getMax(); }, "T VectorStatistics<T>::getMax() const",
                            "This statistic has not been set");
}

TEST(VectorStatisticsRecord, AssignmentAndClear)
{
    VectorStatistics<double> s = full();
    const VectorStatistics<double>& alias = s;
    // Self-assignment through an alias must keep every field.
    s = alias;
    EXPECT_EQ(s.getCount(), 3);
    EXPECT_EQ(s.getMin(), 1.0);
    EXPECT_EQ(s.getMax(), 3.0);
    EXPECT_EQ(s.getMedian(), 2.0);
    EXPECT_EQ(s.getSum(), 6.0);
    EXPECT_EQ(s.getMean(), 2.0);
    EXPECT_EQ(s.getExtra(), 9.0);

    VectorStatistics<double> target = full();
    // Assigning an empty record removes all fields.
    target = VectorStatistics<double>();
    expectAllAbsent(target);

    VectorStatistics<double> partial;
    partial.setMax(5);
    VectorStatistics<double> other = full();
    // Assignment replaces rather than merges: count, which other had, is gone.
    other = partial;
    EXPECT_EQ(other.getMax(), 5.0);
    expectError<UsageError>([&] { other.getCount(); }, "int VectorStatistics<T>::getCount() const",
                            "This statistic has not been set");

    VectorStatistics<double> cleared = full();
    // After clear the record takes new values.
    cleared.clear();
    expectAllAbsent(cleared);
    cleared.setMean(1);
    EXPECT_EQ(cleared.getMean(), 1.0);
}

TEST(VectorGetStatistics, DoubleSummary)
{
    Vector<double> v(3);
    v[0] = 3;
    v[1] = 1;
    v[2] = 2;
    // Median 2 comes from the unordered data 3, 1, 2; v[0] still holding 3 afterwards shows the
    // source is not reordered.
    const VectorStatistics<double> s = v.getStatistics();
    EXPECT_EQ(s.getCount(), 3);
    EXPECT_EQ(s.getMin(), 1.0);
    EXPECT_EQ(s.getMax(), 3.0);
    EXPECT_EQ(s.getMedian(), 2.0);
    EXPECT_EQ(s.getSum(), 6.0);
    EXPECT_EQ(s.getMean(), 2.0);
    expectError<UsageError>([&] { s.getExtra(); }, "T VectorStatistics<T>::getExtra() const",
                            "This statistic has not been set");
    EXPECT_EQ(v[0], 3.0);
}

TEST(VectorGetStatistics, BoolSummary)
{
    Vector<bool> v(3);
    v[0] = true;
    v[1] = false;
    v[2] = true;
    // For (true, false, true): min false, max true, median true, sum true, mean false.
    const VectorStatistics<bool> s = v.getStatistics();
    EXPECT_EQ(s.getCount(), 3);
    EXPECT_FALSE(s.getMin());
    EXPECT_TRUE(s.getMax());
    EXPECT_TRUE(s.getMedian());
    EXPECT_TRUE(s.getSum());
    EXPECT_FALSE(s.getMean());
}

TEST(VectorGetStatistics, Failures)
{
    // An empty vector fails at min with SizeError, so no record is returned.
    expectError<SizeError>([] { Vector<double>().getStatistics(); }, "T Vector<T>::min() const",
                           "This vector is empty.");
    Vector<int> v(2);
    v[0] = 4;
    v[1] = 6;
    // Integer vectors fail at mean with TypeError.
    expectError<TypeError>([&] { v.getStatistics(); }, "int Vector<int>::mean()",
                           "Method not available for type 'int'");
    Vector<unsigned char> u(1);
    u[0] = 1;
    expectError<TypeError>([&] { u.getStatistics(); }, "unsigned char Vector<unsigned char>::mean()",
                           "Method not available for type 'unsigned char'");
}
