/*
 * Tests that read stack-file text into a stack and check what the reader reports and builds:
 * lexical rules, per-statement messages and failure counts, image-name resolution by file-format
 * version, extension handling, progress, damaged or binary input, mosaics, voxel-matrix planes and
 * calibration curves. Most tests write text through readText, which fills the fixture's stack and
 * returns a StackRead holding whether the file opened, the messages and the failure count. Tests
 * that loop over cases on that shared stack first reset whatever an earlier case could have set.
 * Tests that need isolation build their own Stack and StackReader instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "core/imaging/ImageSourceFile.h"
#include "core/imaging/ImageSourceFileMosaic.h"
#include "core/imaging/ImageSourceVoxelMatrixPlane.h"
#include "core/stack/CalibrationCurve.h"
#include "core/stack/StackFileScanner.h"
#include "core/stack/StandardImage.h"
#include "tests/core/stack/StackFileTestSupport.h"
#include "tests/support/ProgressRecorder.h"

namespace voxira::test {
namespace {

using Messages = std::vector<std::string>;

class StackReaderTest : public StackFiles {
protected:
    // Returns the image file name of the given slice of the fixture's stack. The dynamic_cast to a
    // reference throws std::bad_cast when the slice's source is no ImageSourceFile. getImageSource
    // throws ProgramError when the slice has none, as a slice whose image failed to read does.
    const std::string& imageFileOf(int slice)
    {
        return dynamic_cast<const ImageSourceFile&>(stack.getSlice(slice)->getImageSource())
            .getFilename();
    }
};

// --- Lexical rules ---

struct ReaderLexicalCase {
    // Shown by SCOPED_TRACE, so a failing check names its case.
    const char* name;
    std::string text;
    // Runs after the read, against the fixture's stack and the StackRead of this case's text.
    std::function<void(const Stack&, const StackRead&)> check;
};

// The function-local static builds the table once, on first call, and every later call returns
// that same vector.
const std::vector<ReaderLexicalCase>& readerLexicalCases()
{
    static const std::vector<ReaderLexicalCase> cases = {
        {"blanks collapse inside quotes", "SLICE \"a  b\"   1 1;\n",
         [](const Stack& s, const StackRead& r) {
             EXPECT_TRUE(r.messages.empty());
             ASSERT_EQ(s.getNumSlices(), 1);
             EXPECT_EQ(s.getSlice(0)->getName(), "a b");
         }},
        {"a line break without a blank joins two words", "PIXWIDTH\n3;\n",
         [](const Stack& s, const StackRead& r) {
             // The newline holds no blank, so the reader sees the single word PIXWIDTH3, which is
             // unknown; the pixel width keeps its value of 1.
             EXPECT_EQ(r.messages, Messages{"Error on PIXWIDTH3: unknown keyword (ignored)."});
             EXPECT_EQ(s.getPixelCalibration().getPixelWidth(), 1.0f);
         }},
        {"a continuation line with a blank", "PIXWIDTH\n 3;\n",
         [](const Stack& s, const StackRead& r) {
             EXPECT_TRUE(r.messages.empty());
             EXPECT_EQ(s.getPixelCalibration().getPixelWidth(), 3.0f);
         }},
        {"two statements on one line are one", "STACK \"s\"; PIXWIDTH 2;\n",
         [](const Stack& s, const StackRead& r) {
             EXPECT_TRUE(r.messages.empty());
             // The statement runs to the last ';' on the line, so the name takes the rest of the
             // line, quotes and inner ';' included, and the PIXWIDTH inside it is never applied.
             EXPECT_EQ(s.getName(), "\"s\"; PIXWIDTH 2");
             EXPECT_EQ(s.getPixelCalibration().getPixelWidth(), 1.0f);
         }},
        {"comments", "PIXWIDTH 2;# note\n#PIXWIDTH 9;\nPIXASPECT 3; # x\nSTACK \"a#b\";\n",
         [](const Stack& s, const StackRead& r) {
             // A '#' after a terminator and a line starting with '#' are both skipped, so width 2
             // stands and the commented PIXWIDTH 9 never applies.
             EXPECT_EQ(s.getPixelCalibration().getPixelWidth(), 2.0f);
             EXPECT_EQ(s.getPixelCalibration().getAspectRatio(), 3.0f);
             // The comment takes the ";" of the last line: the statement is cut off.
             EXPECT_EQ(r.messages,
                       Messages{"Statement not terminated at the end of the file (line 4)"});
         }},
        {"annotation escapes", "Annotation \"a__SC__b__NL__c__DQ__\";\n",
         [](const Stack& s, const StackRead&) { EXPECT_EQ(s.getAnnotation(), "a;b\nc\""); }},
        {"an unclosed string keeps its quote", "STACK \"a b;\n",
         [](const Stack& s, const StackRead&) { EXPECT_EQ(s.getName(), "\"a b"); }},
        {"a lone quote is an empty word", "STACK \";\n",
         [](const Stack& s, const StackRead&) { EXPECT_EQ(s.getName(), ""); }},
        {"carriage returns are blanks", "PIXWIDTH 4;\r\nSTACK\r\n\"x\";\r\n",
         [](const Stack& s, const StackRead& r) {
             EXPECT_TRUE(r.messages.empty());
             EXPECT_EQ(s.getPixelCalibration().getPixelWidth(), 4.0f);
             EXPECT_EQ(s.getName(), "x");
         }},
        {"a lone terminator ends the file", "STACK \"a\";\n;\nSTACK \"b\";\nFOO;\n",
         [](const Stack& s, const StackRead& r) {
             // The bare ';' stops the read with no message: the second STACK and the unknown FOO
             // are never reached, so the name stays "a" and nothing reports FOO.
             EXPECT_TRUE(r.messages.empty());
             EXPECT_EQ(s.getName(), "a");
         }},
        {"legacy keyword names, exact case",
         "SLICE \"s\" 1 1;\nMODEL \"m\";\nT5NCOLOR 300 -1 0;\ncolor 1 2 3;\n",
         [](const Stack& s, const StackRead& r) {
             // Keywords match in exact case, so lowercase color is unknown. T5NCOLOR 300 -1 0
             // becomes 44, 255, 0, as keeping the low eight bits gives: 300 - 256 = 44, and -1 is
             // 255.
             EXPECT_EQ(r.messages, Messages{"Error on color: unknown keyword (ignored)."});
             const Vector<int>& c = s.getModel(0)->getItemProperties().getColor();
             EXPECT_EQ((std::vector<int>{c[0], c[1], c[2]}), (std::vector<int>{44, 255, 0}));
         }},
        {"vertices without a comma",
         "SLICE \"s\" 1 1;\nMODEL \"m\";\nPRIMITIVE Polyline;\nMODELITEM \"m\" \"s\";\n"
         "MODELITEMDATA 3,4 7 8x,-2y;\n",
         [](const Stack& s, const StackRead& r) {
             EXPECT_TRUE(r.messages.empty());
             // A word without a comma serves as both coordinates, so "7" gives (7,7). "8x,-2y"
             // reads each part up to its first non-digit, giving (8,-2).
             EXPECT_EQ(pixelsOf(s.getModel(0)->getItem(0)->getVertices()),
                       (Pixels{{3, 4}, {7, 7}, {8, -2}}));
         }},
        {"integers as atoi, saturated",
         "LengthUnitScale 99999999999999999999;\nPOSE \"p\";\nPOSEZOOM -99999999999;\n"
         "POSESHIFT 3.7 x;\nAMBIENTLIGHT +12abc;\n",
         [](const Stack& s, const StackRead& r) {
             EXPECT_TRUE(r.messages.empty());
             // Out-of-range integers clamp instead of wrapping: the 20-digit scale gives INT_MAX
             // and -99999999999 gives INT_MIN. "3.7" stops at the dot to give 3, "x" gives 0 and
             // "+12abc" gives 12, all with no message.
             EXPECT_EQ(s.getLengthUnit().getScale(), INT_MAX);
             const Pose& p = *s.getPose(0);
             EXPECT_EQ(p.getZoom(), INT_MIN);
             EXPECT_EQ(p.getShiftX(), 3);
             EXPECT_EQ(p.getShiftY(), 0);
             EXPECT_EQ(p.getAmbientLight(), 12);
         }},
        {"reals that are no size",
         "PIXWIDTH 0;\nPIXHEIGHT -1;\nPIXASPECT nan;\nRELPOSITION inf;\nRELPOSITION 1e99;\n"
         "RELPOSITION 2.5e0;\n",
         [](const Stack& s, const StackRead& r) {
             // Zero, a negative value, nan, inf and 1e99 are each refused as a size, and 1e99 lies
             // beyond the range of float. Only the last RELPOSITION, 2.5e0, is taken, so the slice
             // spacing ends at 2.5.
             EXPECT_EQ(r.messages, (Messages{"Error on PIXWIDTH: invalid argument.",
                                             "Error on PIXHEIGHT: invalid argument.",
                                             "Error on PIXASPECT: invalid argument.",
                                             "Error on RELPOSITION: invalid argument.",
                                             "Error on RELPOSITION: invalid argument."}));
             EXPECT_EQ(s.getPixelCalibration().getPixelWidth(), 1.0f);
             EXPECT_EQ(s.getSliceSpacing(), 2.5f);
         }},
        {"display values read as reals",
         "MODEL \"m\";\nBRILLIANCY 12.5;\nTRANSPARENCY 7;\nPOINTSIZE 2.25;\nTHICKNESS 1.5;\n",
         [](const Stack& s, const StackRead& r) {
             // The model's brilliancy and transparency and its item point size and thickness keep
             // their fractions, so none of the four is read as an integer.
             EXPECT_TRUE(r.messages.empty());
             const Model& m = *s.getModel(0);
             EXPECT_EQ(m.getProperties().getBrilliancy(), 12.5f);
             EXPECT_EQ(m.getProperties().getTransparency(), 7.0f);
             EXPECT_EQ(m.getItemProperties().getPointSize(), 2.25f);
             EXPECT_EQ(m.getItemProperties().getThickness(), 1.5f);
         }},
        {"an empty file", "",
         [](const Stack& s, const StackRead& r) {
             // A file of zero bytes still counts as opened. It gives no message, adds no slice and
             // leaves the pixel calibration as it was.
             EXPECT_TRUE(r.opened);
             EXPECT_TRUE(r.messages.empty());
             EXPECT_EQ(s.getNumSlices(), 0);
             EXPECT_EQ(s.getPixelCalibration().getPixelHeight(), 1.0f);
         }},
    };
    return cases;
}

TEST_F(StackReaderTest, FollowsTheLexicalRules)
{
    // Every case reads into the same fixture stack. The steps below clear what earlier cases could
    // have left: slices, name, calibration, spacing and poses.
    for (const auto& c : readerLexicalCases()) {
        SCOPED_TRACE(c.name);
        stack.clear();
        stack.setName("");
        stack.setPixelCalibration(PixelCalibration());
        stack.setSliceSpacing(0.0f);
        // Poses are taken out one at a time from the front. After removePose the test deletes each
        // pose itself, so a removed pose belongs to its caller.
        while (stack.getNumPoses() > 0) {
            Pose* p = stack.getPose(0);
            stack.removePose(p);
            delete p;
        }
        const StackRead r = readText(c.text);
        // No lexical case may fail a statement, so any problem has to show up in the messages or
        // in the stack that the case checks.
        EXPECT_TRUE(r.opened);
        EXPECT_EQ(r.failed, 0);
        c.check(stack, r);
    }
}

TEST_F(StackReaderTest, Hidden3DStoresTheNegatedVisibility)
{
    // Only the exact words "true" and "1" hide an item. "TRUE" and "yes" count as not hidden, like
    // "false" and "0", so each item's visibility is the negation of what was written.
    const std::pair<const char*, bool> values[] = {{"true", false}, {"1", false},   {"false", true},
                                                   {"0", true},     {"TRUE", true}, {"yes", true}};
    std::string text = "SLICE \"s\" 1 1;\nMODEL \"m\";\n";
    for (const auto& [word, visible] : values)
        text += std::string("MODELITEM \"m\" \"s\";\nHIDDEN3D ") + word + ";\n";
    ASSERT_TRUE(readText(text).messages.empty());
    const Model& m = *stack.getModel(0);
    // HIDDEN3D changes only the item after the MODELITEM before it; the model's own item
    // properties stay visible.
    EXPECT_TRUE(m.getItemProperties().getRenderingVisible());
    ASSERT_EQ(m.getNumItems(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.getItem(i)->getProperties().getRenderingVisible(), values[i].second)
            << values[i].first;
}

TEST_F(StackReaderTest, PolygonsReadBackWithNonNegativeArea)
{
    ASSERT_TRUE(readText("SLICE \"s\" 1 1;\nMODEL \"m\";\nMODELITEM \"m\" \"s\";\n"
                         "MODELITEMDATA 0,0 0,10 10,10 10,0;\n")
                    .messages.empty());
    // The square is written in one direction and comes back reversed with orientation false. The
    // read turns a polygon to its own orientation instead of keeping the order written.
    EXPECT_FALSE(stack.getModel(0)->getItem(0)->getOrientation());
    EXPECT_EQ(pixelsOf(stack.getModel(0)->getItem(0)->getVertices()),
              (Pixels{{10, 0}, {10, 10}, {0, 10}, {0, 0}}));
}

// --- Messages ---

struct ReaderMessageCase {
    const char* name;
    std::string text;
    // The check replaces only the first '@' in each message with the directory path followed by
    // "/".
    Messages messages; // "@" stands for the directory of the file
    // The value hasFailed must return. Plain statement errors leave it at 0, while slices whose
    // image file fails count toward it.
    int failed;
};

TEST_F(StackReaderTest, ReportsEachFailedStatementAndGoesOn)
{
    // Each case checks that a failed statement is reported and the read goes on to the next one. A
    // later statement can then fail for lack of context: MODELITEMDATA does, since MODELITEM named
    // the slice "none", which does not exist.
    const ReaderMessageCase cases[] = {
        {"invalid argument",
         "MODEL \"m\";\nPRIMITIVE Square;\nRENDERINGMODE Unknown;\nVERTEXSYMBOL cube;\n"
         "MODELITEM \"m\" \"none\";\nMODELITEMDATA 1,1;\n",
         {"Error on PRIMITIVE: invalid argument.", "Error on RENDERINGMODE: invalid argument.",
          "Error on VERTEXSYMBOL: invalid argument.", "Error on MODELITEM: invalid argument.",
          "Error: MODELITEMDATA is invalid in this context."},
         0},
        {"context",
         "SLICE \"s\" 1 1;\nCOLOR 1 2 3;\nSTANDARDIMAGE \"i\" x;\nCALIBRATIONCURVE \"c\";\n"
         "CALIBRATIONCURVE \"d\";\nSAMPLEVALUE 2;\nROTATE 3;\nPOSEZOOM 3;\n",
         {"Error: COLOR is invalid in this context.",
          "Error: CALIBRATIONCURVE is invalid in this context.",
          "Error: SAMPLEVALUE is invalid in this context.",
          "Error: ROTATE is invalid in this context.",
          "Error: POSEZOOM is invalid in this context."},
         0},
        {"file error",
         "SLICE \"s\" \"missing.tif\";\nPOSITION 4;\nIMAGE 1 1 t.tif;\n",
         {"Error: @/missing.tif: Cannot open file for reading.",
          "Error on IMAGE: This slice has no image source."},
         2}, // counted by the slice and by the file error
        {"unknown keyword",
         "FOO 1;\nStackSlices \"a\";\n",
         {"Error on FOO: unknown keyword (ignored).",
          "Error on StackSlices: unknown keyword (ignored)."},
         0},
        {"number of arguments",
         "STACK a b;\nSLICE \"s\";\nMODEL \"m\";\nMODELITEMDATA;\nSliceSize1 3;\nCOLOR 1 2;\n",
         {"Error on STACK: invalid number of arguments.",
          "Error on SLICE: invalid number of arguments.",
          "Error on MODELITEMDATA: invalid number of arguments.",
          "Error: SliceSize1 is invalid in this context.",
          "Error on COLOR: invalid number of arguments."},
         0},
        {"other exception",
         "STANDARDIMAGE \"i\" x;\nCALIBRATIONCURVE \"c\";\nFIT Cubic;\n",
         {"Error on FIT: Undocumented value error."},
         0},
    };
    // Each case gets its own Stack and StackReader, so messages, failure counts and context from
    // one case cannot leak into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Stack fresh;
        StackReader reader;
        writeText(dir.file("m.sdf"), c.text);
        // read returns true whenever the file opened, even when statements in it failed.
        ASSERT_TRUE(reader.read(fresh, dir.file("m.sdf")));
        Messages expected = c.messages;
        for (std::string& m : expected)
            if (const auto at = m.find('@'); at != std::string::npos)
                m.replace(at, 1, dir.path() + "/");
        EXPECT_EQ(reader.getMessages(), expected);
        EXPECT_EQ(reader.hasFailed(), c.failed);
    }
}

TEST_F(StackReaderTest, SliceWithoutItsImageStaysCurrent)
{
    // Slice b fails to load its image but is still added and stays current. So POSITION and
    // Annotation apply to b, not to a, and POSITION makes b's position absolute.
    const StackRead r = readText("SLICE \"a\" 1 1;\nSLICE \"b\" \"gone.tif\";\nPOSITION 7;\n"
                                 "Annotation \"x\";\n");
    EXPECT_NE(r.failed, 0);
    ASSERT_EQ(stack.getNumSlices(), 2);
    EXPECT_THROW(stack.getSlice(1)->getImageSource(), ProgramError);
    EXPECT_FALSE(stack.getSlice(1)->isPositionRelative());
    EXPECT_EQ(stack.getSlice(1)->getAnnotation(), "x");
    EXPECT_EQ(stack.getSlice(0)->getAnnotation(), "");
}

// Slices that name one image file share its header, read once per read: each slice gets what
// reading the file itself gives, a missing file is reported for every slice that names it,
// and the next read sees the file as it then is.
TEST_F(StackReaderTest, SlicesNamingOneImageFileEachGetItsHeader)
{
    greyTiff("shared.tif", 12, 10);
    greyTiff("other.tif", 6, 4);
    const std::string text = "SLICE \"a\" \"shared.tif\";\nSLICE \"b\" \"missing.tif\";\n"
                             "SLICE \"c\" \"shared.tif\";\nSLICE \"d\" \"missing.tif\";\n"
                             "SLICE \"e\" \"other.tif\";\nSLICE \"f\" \"shared.tif\";\n";
    // The message for one missing file is taken from a separate read. The shared read must give
    // exactly that text once for each slice that names the file.
    const Messages missing = readText("SLICE \"b\" \"missing.tif\";\n", "one.sdf").messages;
    ASSERT_EQ(missing.size(), 1u);

    const auto expectHeaders = [&](const Stack& s) {
        for (int i : {0, 2, 4, 5}) {
            SCOPED_TRACE(i);
            const auto& source =
                dynamic_cast<const ImageSourceFile&>(s.getSlice(i)->getImageSource());
            ImageSourceFile alone;
            alone.setFilename(source.getFilename());
            EXPECT_EQ(source.getRows(), alone.getRows());
            EXPECT_EQ(source.getCols(), alone.getCols());
            EXPECT_EQ(source.getDepth(), alone.getDepth());
        }
    };
    stack.clear();
    StackRead r = readText(text);
    // missing.tif is named twice and reported twice, even though the reader reads each named
    // file's header only once per read.
    EXPECT_EQ(r.messages, (Messages{missing[0], missing[0]}));
    EXPECT_NE(r.failed, 0);
    ASSERT_EQ(stack.getNumSlices(), 6);
    expectHeaders(stack);
    // Slices a and f name the same file and keep equal file names. Its width of 12 comes from the
    // first greyTiff argument.
    EXPECT_EQ(imageFileOf(0), imageFileOf(5));
    EXPECT_EQ(stack.getSlice(5)->getImageSource().getCols(), 12);

    // Rewriting shared.tif at 5 by 3 between reads shows nothing is cached across reads: the
    // second read gets width 5.
    greyTiff("shared.tif", 5, 3);
    stack.clear();
    r = readText(text);
    ASSERT_EQ(stack.getNumSlices(), 6);
    expectHeaders(stack);
    EXPECT_EQ(stack.getSlice(0)->getImageSource().getCols(), 5);
}

// Vertex words of every shape read as the general word routine reads them: the part before
// the first comma and the part after it as atoi reads them, both from a word without one.
TEST_F(StackReaderTest, VertexWordsReadAsTheWordRoutineReadsThem)
{
    // The words cover overflow, signs, empty parts, extra commas, letters, leading zeros and
    // quotes. Each word's expected vertex comes from StackFileScanner::toInt, so the vertex reader
    // must agree with the general word routine on every one.
    const std::vector<std::string> words = {
        "3,4", "-0,5", "0,-0", "999999999,-999999999", "1234567890,1", "1,-1234567890",
        "99999999999,2", "+3,4", "3,+4", "3,", ",4", ",", "3,4,5", "12a,3", "3,4x", "-,5",
        "--1,2", "7", "-7", "x", "0012,0034", "3,\"4\""};
    std::string text = "SLICE \"s\" 1 1;\nMODEL \"m\";\nPRIMITIVE Polyline;\n"
                       "MODELITEM \"m\" \"s\";\nMODELITEMDATA";
    Pixels expected;
    for (const std::string& word : words) {
        text += " " + word;
        const std::size_t comma = word.find(',');
        const std::string bare = comma == std::string::npos ? word : word.substr(0, comma);
        const int x = StackFileScanner::toInt(bare);
        // Without a comma y repeats x, so "-7" gives (-7,-7). With one, toInt reads the rest after
        // the first comma, which for "3,4,5" is "4,5".
        const int y = comma == std::string::npos ? x : StackFileScanner::toInt(word.substr(comma + 1));
        expected.emplace_back(x, y);
    }
    const StackRead r = readText(text + ";\n");
    EXPECT_TRUE(r.messages.empty());
    ASSERT_EQ(stack.getModel(0)->getNumItems(), 1);
    EXPECT_EQ(pixelsOf(stack.getModel(0)->getItem(0)->getVertices()), expected);
}

// The benchmark's layout, in small and in full: many slices on one image, models of many
// contours. Every item comes back on its model and slice, in order, with its vertices (a
// polygon turned to the reader's orientation).
TEST_F(StackReaderTest, ReadsTheBenchmarkLayoutItemByItem)
{
    // slices and models count what the source stack holds, and items counts the items spread among
    // them.
    struct Layout {
        const char* name;
        int slices, models, items;
    };
    const Layout layouts[] = {{"small", 40, 4, 400}, {"the benchmark's", 1000, 10, 5000}};
    const std::string image = greyTiff("tiny.tif", 4, 3);
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        stack.clear();
        Stack source;
        source.setName("bench");
        for (int i = 0; i < layout.slices; ++i) {
            // Every slice uses the one image file, so after the read all slices must give the same
            // file name and width 4.
            StackSlice* slice = addFile(source, image);
            slice->setName("slice" + std::to_string(i));
        }
        for (int m = 0; m < layout.models; ++m)
            source.addModel(newModel(m == 3 ? Primitive::Polyline : Primitive::Polygon,
                                     ("model" + std::to_string(m)).c_str()));
        for (int i = 0; i < layout.items; ++i) {
            Pixels points;
            // Each item gets 100 vertices that differ between items, with x in 100 to 999 and y in
            // 100 to 799. Item i goes to model i % models and slice i % slices; for i = 5 with 4
            // models and 40 slices that is model 1, slice 5.
            for (int k = 0; k < 100; ++k)
                points.push_back({100 + (k * 37 + i) % 900, 100 + (k * 53 + 7 * i) % 700});
            newItem(source.getModel(i % layout.models), source.getSlice(i % layout.slices),
                    points);
        }
        const std::string path = dir.file("bench-like.sdf");
        // writeStack returns the written text, and an empty result means nothing usable was
        // written.
        ASSERT_FALSE(writeStack(source, path).empty());

        const StackRead r = readFile(path);
        EXPECT_TRUE(r.messages.empty());
        EXPECT_EQ(r.failed, 0);
        ASSERT_EQ(stack.getNumSlices(), layout.slices);
        ASSERT_EQ(stack.getNumModels(), layout.models);
        for (int i = 0; i < layout.slices; ++i) {
            EXPECT_EQ(stack.getSlice(i)->getName(), source.getSlice(i)->getName());
            EXPECT_EQ(imageFileOf(i), imageFileOf(0));
            EXPECT_EQ(stack.getSlice(i)->getImageSource().getCols(), 4);
            EXPECT_EQ(stack.getSlice(i)->getNumItems(), source.getSlice(i)->getNumItems());
        }
        for (int m = 0; m < layout.models; ++m) {
            const Model& read = *stack.getModel(m);
            const Model& written = *source.getModel(m);
            ASSERT_EQ(read.getNumItems(), written.getNumItems());
            for (int i = 0; i < read.getNumItems(); ++i) {
                SCOPED_TRACE(std::to_string(m) + "/" + std::to_string(i));
                const ModelItem& item = *read.getItem(i);
                const ModelItem& original = *written.getItem(i);
                ASSERT_EQ(item.getSlice()->getName(), original.getSlice()->getName());
                Pixels expected = pixelsOf(original.getVertices());
                // A polygon whose written orientation is true comes back reversed, as in
                // PolygonsReadBackWithNonNegativeArea. Model 3's polylines are compared in written
                // order.
                if (original.isPolygon() && original.getOrientation())
                    std::reverse(expected.begin(), expected.end());
                ASSERT_EQ(pixelsOf(item.getVertices()), expected);
                ASSERT_EQ(item.getSelection().getSize(), 100);
                // Each read item's vertex storage has a single reference: items do not share one
                // vertex server.
                ASSERT_EQ(item.getVertices().server()->refs(), 1);
            }
        }
    }
}

TEST_F(StackReaderTest, FailedSliceStatementEndsThePreviousSlice)
{
    // Each SLICE fails differently: a zero grid, a 2000 by 2000 mosaic and missing arguments. None
    // adds a slice, and none leaves the slice before it current.
    const StackRead r = readText("SLICE \"a\" 1 1;\nSLICE \"b\" 0 1;\nROTATE 5;\n"
                                 "SLICE \"c\" 1 1;\nSLICE \"d\" 2000 2000;\nROTATE 6;\n"
                                 "SLICE \"e\" 1 1;\nSLICE \"f\";\nROTATE 7;\n");
    EXPECT_EQ(r.messages, (Messages{"Error on SLICE: invalid argument.",
                                    "Error: ROTATE is invalid in this context.",
                                    "Error on SLICE: Mosaic grid too large.",
                                    "Error: ROTATE is invalid in this context.",
                                    "Error on SLICE: invalid number of arguments.",
                                    "Error: ROTATE is invalid in this context."}));
    // Only a, c and e exist. No ROTATE reached any of them, so every angle stays 0.
    ASSERT_EQ(stack.getNumSlices(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(stack.getSlice(i)->getTransform().getAngle(), 0.0f);
}

TEST_F(StackReaderTest, MosaicTilesStayInsideTheGrid)
{
    greyTiff("t.tif", 3, 2);
    // The 2 by 3 grid takes IMAGE row and column from 1. Rows 0 and 3 and columns 0 and 4 are
    // refused, so only "2 3" lands. The missing file is reported as an IMAGE error, and IMAGE
    // after a file slice is out of context.
    const StackRead r = readText("SLICE \"m\" 2 3;\nIMAGE 3 1 t.tif;\nIMAGE 1 0 t.tif;\n"
                                 "IMAGE 0 1 t.tif;\nIMAGE 1 4 t.tif;\nIMAGE 2 3 t.tif;\n"
                                 "IMAGE 1 1 missing.tif;\n"
                                 "SLICE \"f\" \"t.tif\";\nIMAGE 1 1 t.tif;\n");
    EXPECT_EQ(r.messages,
              (Messages{"Error on IMAGE: invalid argument.", "Error on IMAGE: invalid argument.",
                        "Error on IMAGE: invalid argument.", "Error on IMAGE: invalid argument.",
                        "Error on IMAGE: Cannot open file for reading.",
                        "Error: IMAGE is invalid in this context."}));
    // Only the missing tile counts as a failure; the invalid grid positions do not.
    EXPECT_EQ(r.failed, 1);
    const auto& mosaic =
        dynamic_cast<const ImageSourceFileMosaic&>(stack.getSlice(0)->getImageSource());
    // getFilename counts from 0, so IMAGE 2 3 is held at (1,2). Cell (0,0) stays empty because its
    // one IMAGE named a missing file.
    EXPECT_EQ(mosaic.getFilename(1, 2), dir.path() + "//t.tif");
    EXPECT_EQ(mosaic.getFilename(0, 0), "");
}

// --- Image file names ---

struct ReaderPathCase {
    const char* name;
    // Every '@' is replaced with the directory, in both the statements and the expected name.
    std::string statements; // "@" stands for the directory of the stack file
    std::string expected;   // the slice's image file name
    // Whether the stack's absolute images-path policy must be set after the read.
    bool absolutePolicy;
};

TEST_F(StackReaderTest, ResolvesImageNamesByVersion)
{
    std::filesystem::create_directory(dir.file("sub"));
    greyTiff("a0.tif", 2, 2);
    greyTiff("sub/a.tif", 2, 2);
    // Version 1.03 resolves an images path against the stack file's directory, not against the
    // previous path. The two slashes appear where a path ending in "/" meets the name. Version 1.0
    // sets the absolute policy itself when the images path is absolute.
    const ReaderPathCase cases[] = {
        {"1.03 beside the file", "FileFormatVersion 1.03;\nSLICE \"s\" \"a0.tif\";\n", "@//a0.tif",
         false},
        {"1.03 relative path",
         "FileFormatVersion 1.03;\nImagesPath \"sub/\";\nSLICE \"s\" \"a.tif\";\n", "@/sub//a.tif",
         false},
        {"1.03 absolute path",
         "FileFormatVersion 1.03;\nImagesPath \"@/sub\";\nAbsoluteImagesPathPolicy true;\n"
         "SLICE \"s\" \"a.tif\";\n",
         "@/sub/a.tif", true},
        {"1.03 relative path against the file, not the last path",
         "FileFormatVersion 1.03;\nImagesPath \"sub/\";\nImagesPath \"\";\nSLICE \"s\" "
         "\"a0.tif\";\n",
         "@//a0.tif", false},
        {"1.0 beside the file", "SLICE \"s\" \"a0.tif\";\n", "@//a0.tif", false},
        {"1.0 absolute name", "SLICE \"s\" \"@/sub/a.tif\";\n", "@/sub/a.tif", false},
        {"1.0 relative path", "ImagesPath \"sub\";\nSLICE \"s\" \"a.tif\";\n", "@/sub//a.tif",
         false},
        {"1.0 absolute path", "ImagesPath \"@/sub\";\nSLICE \"s\" \"a.tif\";\n", "@/sub//a.tif",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.statements;
        replaceAll(text, "@", dir.path());
        std::string expected = c.expected;
        replaceAll(expected, "@", dir.path());
        stack.clear();
        // The policy is reset before each read, since an earlier case may have set it on the
        // shared fixture stack.
        stack.setAbsoluteImagesPathPolicy(false);
        const StackRead r = readText(text, "paths.sdf");
        // gtest evaluates the streamed text only when the check fails, so front() is called only
        // when messages is not empty.
        EXPECT_TRUE(r.messages.empty()) << r.messages.front();
        ASSERT_EQ(stack.getNumSlices(), 1);
        EXPECT_EQ(imageFileOf(0), expected);
        EXPECT_EQ(stack.getAbsoluteImagesPathPolicy(), c.absolutePolicy);
    }
}

TEST_F(StackReaderTest, RelativeStackFileNameFindsItsImages)
{
    greyTiff("a0.tif", 2, 2);
    writeText(dir.file("rel.sdf"), "SLICE \"s\" \"a0.tif\";\n");
    const auto cwd = std::filesystem::current_path();
    // The name "rel" is relative and has no extension. The working directory is set back before
    // any ASSERT, so a failed assertion cannot leave it changed for later tests.
    std::filesystem::current_path(dir.path());
    StackReader reader;
    const bool opened = reader.read(stack, "rel");
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(opened);
    EXPECT_EQ(reader.hasFailed(), 0);
    EXPECT_EQ(imageFileOf(0), dir.path() + "//a0.tif");
    // The images path becomes the stack file's directory with a trailing slash, which is where the
    // "//" in the image name comes from.
    EXPECT_EQ(stack.getImagesPath(), dir.path() + "/");
}

// The images path of a file ends with "/", so a name read from it holds two; the file
// written back from what was read names its images plainly.
TEST_F(StackReaderTest, ImagePathsReadWithTwoSlashesAreWrittenBackPlain)
{
    std::filesystem::create_directory(dir.file("sub"));
    greyTiff("a0.tif", 2, 2);
    greyTiff("sub/a.tif", 2, 2);
    const StackRead r = readText("FileFormatVersion 1.03;\nSLICE \"s\" \"a0.tif\";\n"
                                 "ImagesPath \"sub/\";\nSLICE \"t\" \"a.tif\";\n",
                                 "twice.sdf");
    ASSERT_TRUE(r.messages.empty()) << r.messages.front();
    EXPECT_EQ(imageFileOf(0), dir.path() + "//a0.tif");
    // The second ImagesPath applies only to the slice after it; slice s keeps the directory of the
    // file.
    EXPECT_EQ(imageFileOf(1), dir.path() + "/sub//a.tif");

    const std::string text = writeStack(stack, dir.file("again.sdf"));
    ASSERT_FALSE(text.empty());
    // The written text holds no "//" anywhere. Slice s is written with its bare name and the sub
    // path as written, and reading it again rebuilds the same doubled name.
    EXPECT_EQ(text.find("//"), std::string::npos) << text;
    EXPECT_NE(text.find("SLICE \"s\" \"a0.tif\""), std::string::npos) << text;
    EXPECT_NE(text.find("ImagesPath \"sub/\""), std::string::npos) << text;
    stack.clear();
    const StackRead again = readFile(dir.file("again.sdf"));
    EXPECT_TRUE(again.messages.empty());
    ASSERT_EQ(stack.getNumSlices(), 2);
    EXPECT_EQ(imageFileOf(1), dir.path() + "/sub//a.tif");
}

TEST_F(StackReaderTest, AppendsTheExtensionUnlessItIsExactlySdf)
{
    writeText(dir.file("x.sdf"), "STACK \"x\";\n");
    writeText(dir.file("y.SDF.sdf"), "STACK \"y\";\n");
    StackReader reader;
    // "x" becomes x.sdf. "y.SDF" also gets ".sdf", because only the exact lowercase extension
    // keeps a name as given.
    EXPECT_TRUE(reader.read(stack, dir.file("x")));
    EXPECT_EQ(stack.getName(), "x");
    EXPECT_TRUE(reader.read(stack, dir.file("y.SDF")));
    EXPECT_EQ(stack.getName(), "y");
    EXPECT_FALSE(reader.read(stack, dir.file("none.sdf")));
    EXPECT_FALSE(reader.read(stack, dir.path() + "/.sdf"));
    std::filesystem::create_directory(dir.file("d.sdf"));
    EXPECT_FALSE(reader.read(stack, dir.file("d.sdf")));
    // A missing file, a bare ".sdf" and a directory each make read return false without adding a
    // message.
    EXPECT_TRUE(reader.getMessages().empty());
}

TEST_F(StackReaderTest, ReportsProgressAsAShareOfTheFile)
{
    // Four lines of 24 bytes, each statement counting its 22 characters and one.
    writeText(dir.file("p.sdf"), "STACK \"aaaaaaaaaaaaaa\";\nSTACK \"bbbbbbbbbbbbbb\";\n"
                                 "STACK \"cccccccccccccc\";\nSTACK \"dddddddddddddd\";\n");
    voxira::testing::ProgressRecorder recorder;
    StackReader reader;
    reader.attach(&recorder);
    ASSERT_TRUE(reader.read(stack, dir.file("p.sdf")));
    // The file is 96 bytes, and each statement counts 23, with percentages rounded down: 23*100/96
    // gives 23, 46*100/96 gives 47, 69*100/96 gives 71, 92*100/96 gives 95, and the end of the
    // file gives 100.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{
                                   "startedReading " + dir.file("p.sdf") + "...", "0/100", "23/100",
                                   "47/100", "71/100", "95/100", "100/100", "finished"}));
}

// --- Damaged files ---

TEST_F(StackReaderTest, ReportsAStatementCutOffByTheEnd)
{
    const StackRead r = readText("STACK \"s\";\nPIXWIDTH 2;\n\nMODEL \"m\";\nMODELITEMDATA\n"
                                 " 1,1 2,2\n 3,3\n");
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.failed, 0);
    EXPECT_EQ(r.messages, Messages{"Statement not terminated at the end of the file (line 5)"});
    EXPECT_EQ(stack.getName(), "s");
    EXPECT_EQ(stack.getNumModels(), 1);
}

TEST_F(StackReaderTest, RefusesBinaryFilesWithoutCrashing)
{
    std::string text = "STACK \"s\";\nPIX";
    text += '\0';
    text += "WIDTH 2;\nSTACK \"t\";\n";
    StackRead r = readText(text);
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(r.messages,
              Messages{"Error: " + dir.file("read.sdf") + ": Not a stack file (line 2)."});
    EXPECT_EQ(stack.getName(), "s");

    // Random bytes never crash the reader.
    std::string bytes;
    // A fixed seed for a linear congruential step makes the 4000 noise bytes the same in every
    // run, so any crash can be reproduced.
    unsigned state = 7;
    for (int i = 0; i < 4000; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>((state >> 16) & 0xFF);
    }
    // The reads start at byte 0, at byte 1 and just past the first NUL. When there is no NUL, npos
    // + 1 wraps to 0. Each read must still return true.
    for (std::size_t cut : {std::size_t(0), std::size_t(1), bytes.find('\0') + 1}) {
        Stack other;
        StackReader reader;
        writeText(dir.file("noise.sdf"), bytes.substr(cut));
        EXPECT_TRUE(reader.read(other, dir.file("noise.sdf")));
    }
}

// Slices are looked up by name as the stack does it: the first of equal names, also among
// the slices the stack held before the read.
TEST_F(StackReaderTest, ModelItemsFindTheFirstSliceOfTheirName)
{
    // The slice "b" is added before the read. It must still be found by name, and it stays first
    // in the stack.
    auto* before = new StackSlice;
    before->setName("b");
    before->setStack(&stack);
    stack.addSlice(before);
    const StackRead r = readText("SLICE \"a\" 1 1;\nSLICE \"a\" 1 1;\nMODEL \"m\";\n"
                                 "MODELITEM \"m\" \"a\";\nMODELITEMDATA 1,1;\n"
                                 "MODELITEM \"m\" \"b\";\nMODELITEMDATA 2,2;\n"
                                 "MODELITEM \"m\" \"c\";\n");
    EXPECT_EQ(r.messages, Messages{"Error on MODELITEM: invalid argument."});
    ASSERT_EQ(stack.getNumSlices(), 3);
    const Model& m = *stack.getModel(0);
    ASSERT_EQ(m.getNumItems(), 2);
    // Both read slices are named "a". The item goes to the first, which is index 1 here, since
    // slice 0 is the earlier "b".
    EXPECT_EQ(m.getItem(0)->getSlice(), stack.getSlice(1));
    EXPECT_EQ(m.getItem(1)->getSlice(), before);
}

// A quad mesh of 100 x 100000 vertices made rendering and export run for minutes.
TEST_F(StackReaderTest, ResamplingBeyondWhatTheModelEditorOffersIsRefused)
{
    // A case is accepted only with both values from 0 to 1000. A refused statement leaves the mesh
    // at 100 by 100, the size a fresh model has in this test.
    const struct {
        const char* text;
        bool accepted;
        int width;
        int height;
    } cases[] = {
        {"RESAMPLING 100 100000;", false, 100, 100}, {"RESAMPLING 1001 5;", false, 100, 100},
        {"RESAMPLING 5 -1;", false, 100, 100},       {"RESAMPLING 4294967295 7;", false, 100, 100},
        {"RESAMPLING 1000 1000;", true, 1000, 1000}, {"RESAMPLING 0 3;", true, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Stack fresh;
        StackReader reader;
        writeText(dir.file("r.sdf"), std::string("MODEL \"m\";\n") + c.text + "\n");
        ASSERT_TRUE(reader.read(fresh, dir.file("r.sdf")));
        EXPECT_EQ(reader.getMessages(),
                  c.accepted ? Messages{} : Messages{"Error on RESAMPLING: invalid argument."});
        const ModelProperties& p = fresh.getModel(0)->getProperties();
        EXPECT_EQ(p.getQuadMeshWidth(), c.width);
        EXPECT_EQ(p.getQuadMeshHeight(), c.height);
    }
}

// Opening a named pipe waits for a writer: images, voxel matrices and the stack file itself
// are refused at once when they are no regular files.
TEST_F(StackReaderTest, NamedPipesAreRefusedWithoutWaiting)
{
    // Both pipes are made in the stack's directory, so the names in the text resolve to them.
    ASSERT_EQ(::mkfifo(dir.file("p.tif").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.file("p.vm").c_str(), 0600), 0);
    const StackRead r = readText("SLICE \"s\" \"p.tif\";\nStackSlice \"v\" \"p.vm\" 0;\n"
                                 "SLICE \"m\" 1 1;\nIMAGE 1 1 p.tif;\n");
    EXPECT_EQ(r.messages, (Messages{"Error: " + dir.path() + "//p.tif: Not a regular file.",
                                    "Error: " + dir.path() + "//p.vm: Not a regular file.",
                                    "Error on IMAGE: Not a regular file."}));
    // Three slices are added even though none has a readable image. The IMAGE error on the mosaic
    // is reported without the file name.
    EXPECT_EQ(r.failed, 5); // each slice counts its image and the file error
    EXPECT_EQ(stack.getNumSlices(), 3);

    ASSERT_EQ(::mkfifo(dir.file("pipe.sdf").c_str(), 0600), 0);
    Stack other;
    // A stack file that is itself a pipe is refused by read returning false.
    EXPECT_FALSE(StackReader().read(other, dir.file("pipe.sdf")));
}

// --- Voxel-matrix planes ---

TEST_F(StackReaderTest, ReadsVoxelMatrixPlaneSlices)
{
    // Three rows, four columns and two planes, so valid planes are 0 and 1 and plane 2 is refused.
    VoxelMatrix<float> volume(3, 4, 2);
    volumeFile("v.vm", volume);
    const StackRead r = readText("SLICE \"a\" 1 1;\n"
                                 "StackSlice \"p\" \"v.vm\" 1;\nROTATE 2;\n"
                                 "StackSlice \"q\" \"v.vm\" 2;\nROTATE 3;\n"
                                 "StackSlice \"r\" \"none.vm\" 0;\nROTATE 4;\n"
                                 "StackSlice \"t\" \"v.vm\";\nROTATE 5;\n");
    // Slices q and r are added even though they fail, so each takes the ROTATE after it. Slice t
    // is not added because it lacks its plane number, so the ROTATE after it finds no slice and is
    // refused.
    EXPECT_EQ(r.messages,
              (Messages{"Error on StackSlice: Plane 2 outside the voxel matrix.",
                        "Error: " + dir.path() + "//none.vm: Cannot open file for reading.",
                        "Error on StackSlice: invalid number of arguments.",
                        "Error: ROTATE is invalid in this context."}));
    EXPECT_NE(r.failed, 0);
    ASSERT_EQ(stack.getNumSlices(), 4);
    const auto& plane =
        dynamic_cast<const ImageSourceVoxelMatrixPlane&>(stack.getSlice(1)->getImageSource());
    EXPECT_EQ(plane.getFilename(), dir.path() + "//v.vm");
    EXPECT_EQ(plane.getPlane(), 1);
    EXPECT_EQ(plane.getRows(), 3);
    EXPECT_EQ(plane.getCols(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(stack.getSlice(i)->getTransform().getAngle(),
                  static_cast<float>(i == 0 ? 0 : i + 1));
    // Slice q, whose plane was refused, has no image source.
    EXPECT_THROW(stack.getSlice(2)->getImageSource(), ProgramError);
}

// --- Calibration curves ---

TEST_F(StackReaderTest, BuildsStandardImagesWithCurvesAndSamples)
{
    // The standard image "std" holds curve od, its fit and both samples. The CALIBRATIONCURVE
    // statements after the slices test context, and only one of them is reported.
    const StackRead r = readText("STANDARDIMAGE \"std\" \"\";\nCALIBRATIONCURVE \"od\";\n"
                                 "FIT Polynomial3;\nSAMPLE \"s1\";\nSAMPLECOORDS 1 2 3 4;\n"
                                 "SAMPLEVALUE 0.125;\nSAMPLE \"s2\";\nSAMPLEVALUE 1e308;\n"
                                 "SLICE \"sl\" 1 1;\nCALIBRATIONCURVE \"od\";\n"
                                 "STANDARDIMAGE \"i2\" x;\nSLICE \"sm\" 1 1;\n"
                                 "CALIBRATIONCURVE \"od\";\n");
    EXPECT_EQ(r.messages, (Messages{"Error: CALIBRATIONCURVE is invalid in this context."}));
    const CalibrationCurve* curve = stack.getCalibrationCurve("od");
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->fit, CalibrationFit::Polynomial3);
    ASSERT_EQ(curve->getNumSamples(), 2);
    // SAMPLECOORDS 1 2 3 4 gives min y 2 and max x 3, as reading the four numbers as min x, min y,
    // max x, max y does.
    EXPECT_EQ(curve->getSample(0)->region.min()[1], 2);
    EXPECT_EQ(curve->getSample(0)->region.max()[0], 3);
    EXPECT_EQ(curve->getSample(0)->value, 0.125);
    // 1e308 survives because the sample value is a double. Sample s2 has no SAMPLECOORDS, so its
    // region stays invalid.
    EXPECT_EQ(curve->getSample(1)->value, 1e308);
    EXPECT_FALSE(curve->getSample(1)->region.isValid());
}

} // namespace
} // namespace voxira::test
