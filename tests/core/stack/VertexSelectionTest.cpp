/*
 * Tests cover VertexSelection, a resizable row of per-vertex selection flags, through its queries,
 * its edits and its refusals of positions out of range. The helpers bits and text convert between
 * a selection and a string of 0s and 1s. bits builds each selection by inserting at the current
 * size, so every test also relies on insert at the end.
 */
#include "core/stack/VertexSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ExpectError.h"

using namespace voxira;
using voxira::testing::throwsWith;

namespace {

// A selection of these bits, written as "10110".
VertexSelection bits(const std::string& s)
{
    VertexSelection sel;
    for (char c : s)
        sel.insert(sel.getSize(), c == '1');
    return sel;
}

std::string text(const VertexSelection& sel)
{
    std::string s;
    for (int i = 0; i < sel.getSize(); ++i)
        s += sel.isSelected(i) ? '1' : '0';
    return s;
}

} // namespace

TEST(VertexSelection, NewSelectionIsEmptyAndFull)
{
    // A new selection has no vertices, so it counts as empty and as full at the same time.
    const VertexSelection sel;
    EXPECT_EQ(sel.getSize(), 0);
    EXPECT_TRUE(sel.isEmpty());
    EXPECT_TRUE(sel.isFull());
    EXPECT_EQ(sel.getNumSelected(), 0);
}

TEST(VertexSelection, Queries)
{
    struct Case {
        const char* bits;
        bool empty;
        bool full;
        int selected;
    };
    // Empty means no flag is set and full means every flag is set, so a single selected vertex is
    // full.
    const Case cases[] = {
        {"000", true, false, 0},
        {"111", false, true, 3},
        {"010", false, false, 1},
        {"1", false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        const VertexSelection sel = bits(c.bits);
        EXPECT_EQ(sel.isEmpty(), c.empty);
        EXPECT_EQ(sel.isFull(), c.full);
        EXPECT_EQ(sel.getNumSelected(), c.selected);
    }
}

TEST(VertexSelection, Edits)
{
    struct Case {
        const char* name;
        const char* before;
        void (*edit)(VertexSelection&);
        const char* after;
    };
    // select(flag, position, exclusive) first clears every other flag when exclusive is true: on
    // 11001, selecting 3 gives 00010, and deselecting 0 gives all zeros. erase(first, last)
    // includes both ends, so erase(1,3) on 10101 leaves 11. resize clears every flag even at the
    // same count, and resize(-1) keeps the three flags but clears them.
    const Case cases[] = {
        {"select exclusive", "11001", [](VertexSelection& s) { s.select(true, 3, true); }, "00010"},
        {"select adding", "11001", [](VertexSelection& s) { s.select(true, 3, false); }, "11011"},
        {"deselect", "11001", [](VertexSelection& s) { s.select(false, 1, false); }, "10001"},
        {"deselect exclusive", "11001", [](VertexSelection& s) { s.select(false, 0, true); },
         "00000"},
        {"invert full", "111", [](VertexSelection& s) { s.invert(); }, "000"},
        {"invert empty", "000", [](VertexSelection& s) { s.invert(); }, "111"},
        {"set all", "010", [](VertexSelection& s) { s.setAll(true); }, "111"},
        {"insert at the end", "10", [](VertexSelection& s) { s.insert(2, true); }, "101"},
        {"insert in front", "10", [](VertexSelection& s) { s.insert(0, false); }, "010"},
        {"erase one", "1011", [](VertexSelection& s) { s.erase(1); }, "111"},
        {"erase range", "10101", [](VertexSelection& s) { s.erase(1, 3); }, "11"},
        {"erase range of one", "10101", [](VertexSelection& s) { s.erase(2, 2); }, "1001"},
        {"resize same count", "111", [](VertexSelection& s) { s.resize(3); }, "000"},
        {"resize negative", "101", [](VertexSelection& s) { s.resize(-1); }, "000"},
        {"resize grows cleared", "11", [](VertexSelection& s) { s.resize(4); }, "0000"},
        {"resize shrinks", "111", [](VertexSelection& s) { s.resize(1); }, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VertexSelection sel = bits(c.before);
        c.edit(sel);
        EXPECT_EQ(text(sel), c.after);
    }
}

TEST(VertexSelection, PositionsOutsideAreRefused)
{
    struct Case {
        const char* where;
        void (*call)(VertexSelection&);
    };
    // Positions 3 and -1 fall outside 0 to 2, and insert accepts positions up to the size of 3 but
    // not 4. erase(2,1) has its first position after its last, and erase(1,3) runs past the end.
    const Case cases[] = {
        {"bool VertexSelection::isSelected(int) const",
         [](VertexSelection& s) { (void)s.isSelected(3); }},
        {"void VertexSelection::select(bool,int,bool)",
         [](VertexSelection& s) { s.select(true, -1, true); }},
        {"void VertexSelection::insert(int,bool)", [](VertexSelection& s) { s.insert(4, true); }},
        {"void VertexSelection::erase(int)", [](VertexSelection& s) { s.erase(3); }},
        {"void VertexSelection::erase(int,int)", [](VertexSelection& s) { s.erase(2, 1); }},
        {"void VertexSelection::erase(int,int)", [](VertexSelection& s) { s.erase(1, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        VertexSelection sel = bits("101");
        EXPECT_TRUE(throwsWith<UsageError>([&] { c.call(sel); }, c.where, "Position out of range"));
        // A refused call must leave the flags exactly as they were.
        EXPECT_EQ(text(sel), "101");
    }
}
