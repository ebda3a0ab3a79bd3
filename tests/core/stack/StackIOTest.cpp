/*
 * Checks StackIO's keyword table, where each of 50 ids has its canonical name and aliases, and
 * that other spellings give the unknown id 50. Also checks that escape and unescape round-trip,
 * both for fixed cases and every four-byte text over an alphabet, that replaceAll resumes after
 * inserted text, and a new object's version and state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stack/StackIO.h"

namespace voxira {
namespace {

struct KeywordNamesCase {
    int id;
    std::vector<std::string> names; // canonical first
};

// Ids run 0 to 49 in order, each with its canonical name first.
const KeywordNamesCase stackIOKeywordCases[] = {
    {0, {"Annotation"}},
    {1, {"BeginCap"}},
    {2, {"BRILLIANCY"}},
    {3, {"CALIBRATIONCURVE"}},
    {4, {"COLOR", "T5NCOLOR"}},
    {5, {"ECORENDERING"}},
    {6, {"EndCap"}},
    {7, {"FileFormatVersion"}},
    {8, {"FILLEDIN", "T5NFILLEDIN"}},
    {9, {"FIT"}},
    {10, {"HIDDEN3D", "T5NHIDDEN3D"}},
    {11, {"IMAGE"}},
    {12, {"ImagesPath", "IMAGESPATH", "IMAGESDIR"}},
    {13, {"AbsoluteImagesPathPolicy"}},
    {14, {"LASTSEGMENTEDSLICE"}},
    {15, {"LASTREGISTEREDSLICE"}},
    {16, {"LengthUnitScale"}},
    {17, {"MODEL", "T5NCLASS"}},
    {18, {"MODELITEM", "T5NITEM"}},
    {19, {"MODELITEMDATA", "T5NDATA"}},
    {20, {"PIXASPECT", "ASPRATIO", "ASPECT"}},
    {21, {"PIXHEIGHT"}},
    {22, {"PIXWIDTH"}},
    {23, {"POINTSIZE", "T5NRADIUS"}},
    {24, {"POSE"}},
    {25, {"POSEROTATION"}},
    {26, {"POSESHIFT"}},
    {27, {"POSEZOOM"}},
    {28, {"AMBIENTLIGHT"}},
    {29, {"DIFFUSELIGHT"}},
    {30, {"SPECULARLIGHT"}},
    {31, {"POSITION", "DEPTH"}},
    {32, {"PRIMITIVE", "T5NPRIMITIVE"}},
    {33, {"RELPOSITION", "RELDEPTH"}},
    {34, {"RENDERINGMODE"}},
    {35, {"RESAMPLING"}},
    {36, {"ROTATE"}},
    {37, {"SAMPLE"}},
    {38, {"SAMPLECOORDS"}},
    {39, {"SAMPLEVALUE"}},
    {40, {"SHIFT"}},
    {41, {"SLICE"}},
    {42, {"SliceSize1"}},
    {43, {"SliceSize2"}},
    {44, {"STACK"}},
    {45, {"StackSlice"}},
    {46, {"STANDARDIMAGE"}},
    {47, {"THICKNESS", "T5NTHICKNESS"}},
    {48, {"TRANSPARENCY"}},
    {49, {"VERTEXSYMBOL"}},
};

TEST(StackIOTest, KeywordTableHoldsEveryIdWithItsNames)
{
    // The count of 50 makes a keyword added to the table fail here until it gets a case.
    ASSERT_EQ(std::size(stackIOKeywordCases), 50u);
    for (const auto& c : stackIOKeywordCases) {
        SCOPED_TRACE(c.names.front());
        // getKeyword gives the canonical name only; every alias must still map back to the id.
        EXPECT_EQ(StackIO::getKeyword(c.id), c.names.front());
        for (const std::string& name : c.names)
            EXPECT_EQ(StackIO::getKeywordId(name), c.id) << name;
    }
}

TEST(StackIOTest, OtherWordsAreUnknownKeywords)
{
    // Lookup is exact: other case, surrounding blanks, a prefix or a near name all give 50, one
    // past the last id.
    for (const char* word : {"color", "Color", "COLOR ", " COLOR", "", "T5N", "SLICES", "Stack"})
        EXPECT_EQ(StackIO::getKeywordId(word), 50) << '"' << word << '"';
}

struct EscapeCase {
    const char* name;
    std::string text;
    std::string escaped;
};

// In "two blanks", the first blank stays and only the next is escaped, so no run of blanks
// survives to be collapsed. "literal escape" writes the leading underscore as __US__ so that the
// rest stays literal on the way back.
const EscapeCase stackIOEscapeCases[] = {
    {"plain", "cell 12_a", "cell 12_a"},
    {"semicolon", "a;b", "a__SC__b"},
    {"line feed", "a\nb", "a__NL__b"},
    {"double quote", "say \"hi\"", "say __DQ__hi__DQ__"},
    {"hash", "#3", "__HS__3"},
    {"tab", "a\tb", "a__TB__b"},
    {"carriage return", "a\r\n", "a__CR____NL__"},
    {"two blanks", "a  b", "a __SP__b"},
    {"leading blank", " a", "__SP__a"},
    {"trailing blank", "a ", "a__SP__"},
    {"lone blank", " ", "__SP__"},
    {"literal escape", "__SC__", "__US___SC__"},
    {"escape made by the next escape", "__SC;", "__US___SC__SC__"},
    {"underscores", "a__b", "a__b"},
    {"empty", "", ""},
};

TEST(StackIOTest, EscapesWhatAQuotedWordCannotHoldAndUndoesIt)
{
    for (const auto& c : stackIOEscapeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StackIO::escape(c.text), c.escaped);
        EXPECT_EQ(StackIO::unescape(c.escaped), c.text);
    }
}

TEST(StackIOTest, UnescapeIsOneLeftToRightScan)
{
    EXPECT_EQ(StackIO::unescape("__SC____NL__"), ";\n");
    // After decoding __US__ the scan resumes past it, so "SC__" is not read as part of an escape.
    EXPECT_EQ(StackIO::unescape("__US__SC__"), "_SC__");
    // Unknown sequences and lone underscores are kept as they are.
    EXPECT_EQ(StackIO::unescape("__XY__ __"), "__XY__ __");
    // Every text of bytes that matter comes back.
    const std::string alphabet = "_ ;\"#\t\r\nSCa";
    // 11^4 = 14641 texts, each ending in '_'. Each must round-trip, and the escaped form must hold
    // no byte the splitter treats specially and no two blanks in a row.
    for (std::size_t a = 0; a < alphabet.size(); ++a)
        for (std::size_t b = 0; b < alphabet.size(); ++b)
            for (std::size_t c = 0; c < alphabet.size(); ++c)
                for (std::size_t d = 0; d < alphabet.size(); ++d) {
                    const std::string text{alphabet[a], alphabet[b], alphabet[c], alphabet[d], '_'};
                    const std::string escaped = StackIO::escape(text);
                    ASSERT_EQ(StackIO::unescape(escaped), text) << escaped;
                    for (const char bad : {';', '"', '#', '\t', '\r', '\n'})
                        ASSERT_EQ(escaped.find(bad), std::string::npos) << escaped;
                    ASSERT_EQ(escaped.find("  "), std::string::npos) << escaped;
                }
}

TEST(StackIOTest, ReplaceAllResumesAfterTheInsertedText)
{
    std::string text = "aaa";
    // Resuming after the inserted "aa" keeps the replacement from rescanning it, so "aaa" becomes
    // six a's.
    replaceAll(text, "a", "aa");
    EXPECT_EQ(text, "aaaaaa");
    text = "x;y;";
    replaceAll(text, ";", "__SC__");
    EXPECT_EQ(text, "x__SC__y__SC__");
    // An empty pattern leaves the text unchanged.
    replaceAll(text, "", "z");
    EXPECT_EQ(text, "x__SC__y__SC__");
}

TEST(StackIOTest, NewObjectsStartAtTheWritersVersion)
{
    StackIO io;
    EXPECT_TRUE(io.getMessages().empty());
    EXPECT_EQ(io.hasFailed(), 0);
    EXPECT_FLOAT_EQ(io.getVersion(), 1.03f);
    EXPECT_TRUE(io.isVersionAtLeast(1.03f));
    io.setVersion(1.0f);
    EXPECT_FALSE(io.isVersionAtLeast(1.01f));
    // 1.00999999f rounds to the same float as 1.01f, so an equal version counts as at least.
    io.setVersion(1.00999999f);
    EXPECT_TRUE(io.isVersionAtLeast(1.01f));
}

} // namespace
} // namespace voxira
