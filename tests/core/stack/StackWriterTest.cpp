/*
 * Tests check that StackWriter turns a Stack into stack-file text, statement by statement, and
 * that StackReader reads that text back into an equal stack. The StackWriterTest fixture, built on
 * StackFiles, writes into a temporary directory. Its helper written returns the whole text, body
 * drops the ten header lines, and expectRoundTrip writes, reads into a fresh stack and writes
 * again, requiring identical text. The tests cover the header alone, image paths relative to the
 * written file or absolute, mosaics, slice settings that differ from the stack, vertex line
 * breaks, model, item and pose properties, escaped names, and failed saves that must keep an old
 * file in place.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "core/imaging/ImageSourceFile.h"
#include "core/imaging/ImageSourceFileMosaic.h"
#include "core/imaging/ImageSourceVoxelMatrixPlane.h"
#include "core/stack/CalibrationCurve.h"
#include "core/stack/CalibrationSample.h"
#include "core/stack/StandardImage.h"
#include "tests/core/stack/StackFileTestSupport.h"
#include "tests/support/SaveTargets.h"

namespace voxira::test {
namespace {

// The exact text expected for buildSmallStack. It has ten header lines, then one slice, one
// polygon model whose single item holds nine vertices (seven on the first line, two on the
// second), and one pose. Each block after the header opens with an empty line.
const char* const writerSmallStackText = "FileFormatVersion 1.03;\n"
                                         "STACK \"stack1\";\n"
                                         "LengthUnitScale -6;\n"
                                         "PIXASPECT 1;\n"
                                         "PIXWIDTH 0.5;\n"
                                         "RELPOSITION 1;\n"
                                         "LASTSEGMENTEDSLICE \"s1\";\n"
                                         "LASTREGISTEREDSLICE \"\";\n"
                                         "Annotation \"\";\n"
                                         "AbsoluteImagesPathPolicy false;\n"
                                         "\n"
                                         "SLICE \"s1\" \"s1.tif\";\n"
                                         "SliceSize1 512;\n"
                                         "SliceSize2 512;\n"
                                         "\n"
                                         "MODEL \"cells\";\n"
                                         "BRILLIANCY 32;\n"
                                         "COLOR 255 0 0;\n"
                                         "ECORENDERING false;\n"
                                         "FILLEDIN true;\n"
                                         "HIDDEN3D false;\n"
                                         "POINTSIZE 3;\n"
                                         "PRIMITIVE Polygon;\n"
                                         "RENDERINGMODE Surface;\n"
                                         "RESAMPLING 100 100;\n"
                                         "THICKNESS 1;\n"
                                         "TRANSPARENCY 255;\n"
                                         "VERTEXSYMBOL Sphere;\n"
                                         "\n"
                                         "MODELITEM \"cells\" \"s1\";\n"
                                         "MODELITEMDATA\n"
                                         " 10,10 20,10 30,12 40,15 45,20 48,30 45,40\n"
                                         " 30,45 15,30;\n"
                                         "\n"
                                         "POSE \"front\";\n"
                                         "POSEROTATION -90 0 0;\n"
                                         "POSESHIFT 0 0;\n"
                                         "POSEZOOM 100;\n"
                                         "AMBIENTLIGHT 0;\n"
                                         "DIFFUSELIGHT 0;\n"
                                         "SPECULARLIGHT 0;\n";

class StackWriterTest : public StackFiles {
protected:
    // The text that the writer gives for `s` saved in the temporary directory.
    std::string written(const Stack& s) { return writeStack(s, dir.file("w.sdf")); }
    // The statements after the ten header lines.
    std::string body(const Stack& s)
    {
        // Steps past the first ten newlines, so the result starts with the empty line that opens
        // the first slice block.
        const std::string text = written(s);
        std::size_t at = 0;
        for (int i = 0; i < 10 && at != std::string::npos; ++i)
            at = text.find('\n', at) + 1;
        return text.substr(at);
    }
    // Writes, reads into a fresh stack and writes again: both texts must be equal.
    void expectRoundTrip(const Stack& s)
    {
        // The first write goes to trip.sdf and the second to trip2.sdf, so the second write never
        // replaces the file that was just read.
        const std::string first = writeStack(s, dir.file("trip.sdf"));
        ASSERT_FALSE(first.empty());
        Stack again;
        StackReader reader;
        ASSERT_TRUE(reader.read(again, dir.file("trip.sdf")));
        // Google Test only evaluates the streamed text when the expectation fails, so front() is
        // reached only when the message list is non-empty.
        EXPECT_TRUE(reader.getMessages().empty()) << reader.getMessages().front();
        EXPECT_EQ(reader.hasFailed(), 0);
        EXPECT_EQ(writeStack(again, dir.file("trip2.sdf")), first);
    }
};

TEST_F(StackWriterTest, WritesTheSmallStackExactly)
{
    buildSmallStack(stack);
    EXPECT_EQ(written(stack), writerSmallStackText);
    // Besides the exact text, the small stack must also survive a read and a second write
    // unchanged.
    expectRoundTrip(stack);
}

TEST_F(StackWriterTest, EmptyStackIsTheHeaderAlone)
{
    // An empty stack gives only the header. Its defaults are pixel width 1 and relative position
    // 0, where the small stack writes 0.5 and 1.
    const std::string text = written(stack);
    EXPECT_EQ(text,
              "FileFormatVersion 1.03;\nSTACK \"\";\nLengthUnitScale -6;\nPIXASPECT 1;\n"
              "PIXWIDTH 1;\nRELPOSITION 0;\nLASTSEGMENTEDSLICE \"\";\n"
              "LASTREGISTEREDSLICE \"\";\nAnnotation \"\";\nAbsoluteImagesPathPolicy false;\n");
}

TEST_F(StackWriterTest, WritesImagesPathsOnlyWhereTheDirectoryChanges)
{
    std::filesystem::create_directory(dir.file("a"));
    const std::string here = greyTiff("h.tif", 2, 3);
    const std::string there = greyTiff("a/t.tif", 2, 3);
    // The slices come from h.tif, a/t.tif, a/t.tif and h.tif. ImagesPath is written on the change
    // into a/ and again, as "", on the change back, but not between the two slices from a/.
    for (const std::string& file : {here, there, there, here})
        addFile(stack, file)->setName("s");
    EXPECT_EQ(body(stack),
              "\nSLICE \"s\" \"h.tif\";\nSliceSize1 3;\nSliceSize2 2;\n"
              "\nImagesPath \"a/\";\n\nSLICE \"s\" \"t.tif\";\nSliceSize1 3;\nSliceSize2 2;\n"
              "\nSLICE \"s\" \"t.tif\";\nSliceSize1 3;\nSliceSize2 2;\n"
              "\nImagesPath \"\";\n\nSLICE \"s\" \"h.tif\";\nSliceSize1 3;\nSliceSize2 2;\n");
    expectRoundTrip(stack);

    // Under the absolute policy, an ImagesPath with the temporary directory and a trailing slash
    // comes before the first slice. This happens even though h.tif lies beside the written file.
    stack.setAbsoluteImagesPathPolicy(true);
    const std::string text = body(stack);
    EXPECT_EQ(text.substr(0, text.find("SLICE")), "\nImagesPath \"" + dir.path() + "/\";\n\n");
    expectRoundTrip(stack);
}

TEST_F(StackWriterTest, RelativeStackFileNameGivesPathsFromItsDirectory)
{
    std::filesystem::create_directories(dir.file("a/b"));
    addFile(stack, greyTiff("a/b/t.tif", 2, 3))->setName("s");
    // The working directory changes only around the write and is restored before the ASSERT, so a
    // failed save cannot leave later tests running in the temporary directory.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // The name a/../a/rel.sdf resolves to a/rel.sdf under the temporary directory, so the image
    // a/b/t.tif is reached through ImagesPath "b/".
    const bool saved = StackWriter().write(stack, "a/../a/rel.sdf");
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(saved);
    const std::string text = fileText(dir.file("a/rel.sdf"));
    EXPECT_NE(text.find("\nImagesPath \"b/\";\n\nSLICE \"s\" \"t.tif\";\n"), std::string::npos);
}

TEST_F(StackWriterTest, ImagesPathsThroughALinkAreRelativeToTheFileWritten)
{
    std::filesystem::create_directories(dir.file("real"));
    addFile(stack, greyTiff("h.tif", 2, 3))->setName("s");
    writeText(dir.file("real/stack.sdf"), "old");
    // link.sdf points to real/stack.sdf. The write must follow the link and leave it a link. Paths
    // are then computed from real/, so h.tif in the parent directory appears under ImagesPath
    // "../".
    std::filesystem::create_symlink("real/stack.sdf", dir.file("link.sdf"));
    ASSERT_TRUE(StackWriter().write(stack, dir.file("link.sdf")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.sdf")));
    const std::string text = fileText(dir.file("real/stack.sdf"));
    EXPECT_NE(text.find("\nImagesPath \"../\";\n\nSLICE \"s\" \"h.tif\";\n"), std::string::npos)
        << text;
    Stack again;
    StackReader reader;
    ASSERT_TRUE(reader.read(again, dir.file("real/stack.sdf")));
    EXPECT_TRUE(reader.getMessages().empty()) << reader.getMessages().front();
    ASSERT_EQ(again.getNumSlices(), 1);
    // Both names pass through weakly_canonical, since the name read back may still hold the ../
    // step.
    const auto& source = dynamic_cast<const ImageSourceFile&>(again.getSlice(0)->getImageSource());
    EXPECT_EQ(std::filesystem::weakly_canonical(source.getFilename()),
              std::filesystem::weakly_canonical(dir.file("h.tif")));
}

TEST_F(StackWriterTest, WritesMosaicsTileByTile)
{
    std::filesystem::create_directory(dir.file("a"));
    // A mosaic of 2 by 3 tiles with three tiles set. Tiles are written with 1-based row and
    // column, so tile (0,0) becomes IMAGE 1 1. They come in row order whatever order they were set
    // in. A name with a blank is quoted and the others are not. The sizes 8 and 6 fit sums over
    // the tiles, 3 + 5 and 2 + 4.
    ImageSourceFileMosaic mosaic(2, 3);
    mosaic.setFilename(0, 0, greyTiff("t 1.tif", 2, 3));
    mosaic.setFilename(1, 2, greyTiff("t2.tif", 4, 5));
    mosaic.setFilename(0, 2, greyTiff("a/t3.tif", 4, 3));
    StackSlice* slice = addSlice(stack);
    slice->setName("m");
    slice->setImageSource(mosaic);
    // ImagesPath switches to a/ for t3 and back to "" for t2, just as it does between single-file
    // slices.
    EXPECT_EQ(body(stack), "\nSLICE \"m\" 2 3;\nIMAGE 1 1 \"t 1.tif\";\nImagesPath \"a/\";\n\n"
                           "IMAGE 1 3 t3.tif;\nImagesPath \"\";\n\nIMAGE 2 3 t2.tif;\n"
                           "SliceSize1 8;\nSliceSize2 6;\n");
    expectRoundTrip(stack);
}

TEST_F(StackWriterTest, WritesSliceSettingsThatDifferFromTheStack)
{
    // With a spacing of 2, slice b's relative position of 2 matches the stack and writes no
    // RELPOSITION line, while d's 0.25 does.
    stack.setSliceSpacing(2.0f);
    const std::string image = greyTiff("h.tif", 2, 3);
    addFile(stack, image)->setName("a");
    StackSlice* b = addFile(stack, image);
    b->setName("b");
    b->setRelativePosition(2.0f);
    StackSlice* c = addFile(stack, image);
    c->setName("c");
    c->setAbsolutePosition(4.0f); // what the spacing gives, written all the same
    c->setTransform(registration(0, 5, 0.0f));
    // The semicolon inside the annotation is written as __SC__, since a semicolon ends each
    // statement.
    c->setAnnotation("x;y");
    StackSlice* d = addFile(stack, image);
    d->setName("d");
    d->setRelativePosition(0.25f);
    PixelCalibration calibration = d->getPixelCalibration();
    // d's own pixel width and aspect ratio differ from the stack, so PIXASPECT and PIXWIDTH
    // appear, with 0.00001 written as 1e-05. ROTATE comes before SHIFT, and a zero angle, as for
    // c, writes no ROTATE line.
    calibration.setPixelWidth(0.00001f);
    calibration.setAspectRatio(2.0f);
    d->setPixelCalibration(calibration);
    d->setTransform(registration(-1, 0, 12.5f));
    const std::string sizes = "SliceSize1 3;\nSliceSize2 2;\n";
    EXPECT_EQ(body(stack), "\nSLICE \"a\" \"h.tif\";\n" + sizes + "\nSLICE \"b\" \"h.tif\";\n" +
                               sizes + "\nSLICE \"c\" \"h.tif\";\n" + sizes +
                               "POSITION 4;\nSHIFT 0 5;\nAnnotation \"x__SC__y\";\n"
                               "\nSLICE \"d\" \"h.tif\";\n" +
                               sizes +
                               "RELPOSITION 0.25;\nPIXASPECT 2;\nPIXWIDTH 1e-05;\nROTATE 12.5;\n"
                               "SHIFT -1 0;\n");
}

TEST_F(StackWriterTest, BreaksVertexBlocksEverySeventhVertex)
{
    // Vertex i is (i, 2i). Each line of MODELITEMDATA holds at most seven vertices, each after a
    // blank. Zero vertices give the keyword and a lone semicolon, and exactly 14 vertices fill two
    // lines without an empty third.
    const struct {
        int count;
        std::string block;
    } cases[] = {
        {0, "MODELITEMDATA\n;\n"},
        {7, "MODELITEMDATA\n 0,0 1,2 2,4 3,6 4,8 5,10 6,12;\n"},
        {8, "MODELITEMDATA\n 0,0 1,2 2,4 3,6 4,8 5,10 6,12\n 7,14;\n"},
        {14, "MODELITEMDATA\n 0,0 1,2 2,4 3,6 4,8 5,10 6,12\n 7,14 8,16 9,18 10,20 11,22 12,24 "
             "13,26;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        Stack s;
        // Each case builds its own Stack, so models from earlier counts do not pile up in the
        // text.
        StackSlice* slice = addFile(s, greyTiff("v.tif", 2, 2));
        Model* model = newModel(Primitive::Polyline, "m");
        s.addModel(model);
        Pixels points;
        for (int i = 0; i < c.count; ++i)
            points.emplace_back(i, 2 * i);
        newItem(model, slice, points);
        const std::string text = written(s);
        // The text is compared from MODELITEMDATA to the end, which works because this stack has
        // no pose after the item.
        EXPECT_EQ(text.substr(text.find("MODELITEMDATA")), c.block);
    }
}

TEST_F(StackWriterTest, WritesItemOverridesPosesAndCaps)
{
    StackSlice* slice = addFile(stack, greyTiff("v.tif", 2, 2));
    slice->setName("s");
    Model* model = newModel(Primitive::Polyline, "m");
    // Model-wide settings: the transparency of 12.75 is written as is, the end cap adds an EndCap
    // line, and hidden item rendering appears as HIDDEN3D true in the model block.
    model->getProperties().setTransparency(12.75f);
    model->getProperties().setEndCapFlag(true);
    model->getItemProperties().setRenderingVisible(false);
    stack.addModel(model);
    ModelItem* item = newItem(model, slice, {{1, 2}});
    // The item overrides visibility, thickness and vertex symbol, so exactly these three lines
    // follow MODELITEM. Symbol 9 is written as Unknown.
    item->getProperties().setRenderingVisible(true);
    item->getProperties().setThickness(2.5f);
    item->getProperties().setVertexSymbol(9);
    Pose* pose = new Pose;
    pose->setName("p");
    Vector<float> rotation(3);
    // The expected POSEROTATION -90 0 12 shows the angles written as whole numbers cut toward
    // zero: -90.7 gives -90, 0.4 gives 0 and 12.9 gives 12.
    rotation[0] = -90.7f;
    rotation[1] = 0.4f;
    rotation[2] = 12.9f;
    pose->setRotation(rotation);
    pose->setShiftX(5);
    pose->setShiftY(7);
    // The pose joins the stack through setOwner followed by attach. The shift is written as given,
    // and zoom and lights keep their defaults.
    pose->setOwner(&stack);
    pose->attach();
    const std::string text = body(stack);
    const std::string models = text.substr(text.find("\nMODEL "));
    EXPECT_EQ(models, "\nMODEL \"m\";\nBRILLIANCY 32;\nCOLOR 255 0 0;\nECORENDERING false;\n"
                      "FILLEDIN true;\nHIDDEN3D true;\nPOINTSIZE 3;\nPRIMITIVE Polyline;\n"
                      "RENDERINGMODE Surface;\nRESAMPLING 100 100;\nTHICKNESS 1;\n"
                      "TRANSPARENCY 12.75;\nVERTEXSYMBOL Sphere;\nEndCap true;\n"
                      "\nMODELITEM \"m\" \"s\";\nHIDDEN3D false;\nTHICKNESS 2.5;\n"
                      "VERTEXSYMBOL Unknown;\nMODELITEMDATA\n 1,2;\n"
                      "\nPOSE \"p\";\nPOSEROTATION -90 0 12;\nPOSESHIFT 5 7;\nPOSEZOOM 100;\n"
                      "AMBIENTLIGHT 0;\nDIFFUSELIGHT 0;\nSPECULARLIGHT 0;\n");
}

// --- Round trips ---

TEST_F(StackWriterTest, EveryStatementKindReadsBackToTheSameFile)
{
    stack.setName("every");
    // The annotation mixes a newline, a semicolon, two blanks and quotes. By the expected line
    // below, these become __NL__, __SC__ and __DQ__, and of the two blanks only the second becomes
    // __SP__.
    stack.setAnnotation("line one\nline two;  \"quoted\"");
    stack.setSliceSpacing(1.5f);
    stack.setLastRegisteredSlice("s2");
    LengthUnit unit;
    unit.setScale(-3);
    stack.setLengthUnit(unit);
    std::filesystem::create_directory(dir.file("sub"));
    StackSlice* s1 = addFile(stack, greyTiff("sub/a.tif", 3, 2));
    s1->setName("s1");
    s1->setAnnotation("first");
    StackSlice* s2 = addFile(stack, greyTiff("b.tif", 3, 2));
    s2->setName("s2");
    s2->setAbsolutePosition(9.0f);
    s2->setTransform(registration(3, -4, -2.5f));
    // A one-by-two mosaic with only tile (0,1) set.
    ImageSourceFileMosaic mosaic(1, 2);
    mosaic.setFilename(0, 1, greyTiff("c.tif", 3, 2));
    StackSlice* s3 = addSlice(stack);
    s3->setName("s3");
    s3->setImageSource(mosaic);
    // A float volume saved as sub/v.vm. Slice s4 shows plane 3 of it, and its statement names the
    // file and the plane.
    VoxelMatrix<float> volume(2, 3, 4);
    ImageSourceVoxelMatrixPlane plane;
    plane.setFilename(volumeFile("sub/v.vm", volume));
    plane.setPlane(3);
    StackSlice* s4 = addSlice(stack);
    s4->setName("s4");
    s4->setImageSource(plane);
    s4->setRelativePosition(0.5f);

    Model* m1 = newModel(Primitive::Polygon, "m1");
    m1->getProperties().setBeginCapFlag(false);
    m1->getProperties().setEcoRendering(true);
    m1->getProperties().setQuadMeshWidth(12);
    stack.addModel(m1);
    ModelItem* item = newItem(m1, s2, {{0, 0}, {10, 0}, {10, 10}});
    Vector<int> color(3);
    color[0] = 1;
    color[1] = 2;
    color[2] = 3;
    item->getProperties().setColor(color);
    item->getProperties().setFilledIn(false);
    item->getProperties().setPointSize(4.0f);
    newItem(m1, s4, {{3, 3}});
    Model* m2 = newModel(Primitive::Polypoint, "m2");
    m2->getProperties().setRenderingMode(RenderingMode::Dot);
    m2->getItemProperties().setVertexSymbol(VertexSymbol::Tetrahedron);
    stack.addModel(m2);
    newItem(m2, s1, {{5, 6}, {7, 8}});

    Pose* pose = new Pose;
    pose->setName("side");
    pose->setZoom(250);
    pose->setSpecularLight(-3);
    pose->setOwner(&stack);
    pose->attach();

    auto* image = new StandardImage;
    image->setName("wedge");
    stack.addStandardImage(image);
    // The curve holds one filled sample and one left at its defaults. The default sample writes
    // the name "<?>" and the value 0, and no SAMPLECOORDS line.
    auto* curve = new CalibrationCurve(image);
    curve->name = "od";
    curve->fit = CalibrationFit::Polynomial2;
    image->setCalibrationCurve(curve);
    auto* sample = new CalibrationSample;
    sample->name = "step 1";
    // 0.1 is written with 17 significant digits, as 0.10000000000000001, so the double reads back
    // exactly.
    sample->value = 0.1;
    Vector<int> lo(2);
    Vector<int> hi(2);
    lo[0] = 1;
    lo[1] = 2;
    hi[0] = 30;
    hi[1] = 40;
    sample->region = BoundingBox<int>(lo, hi);
    curve->addSample(sample);
    auto* unset = new CalibrationSample;
    curve->addSample(unset);
    // A second standard image with no name and no curve is written with the name "<slice>".
    stack.addStandardImage(new StandardImage);

    const std::string text = written(stack);
    for (const char* statement :
         {"StackSlice \"s4\" \"v.vm\" 3;\n", "STANDARDIMAGE \"wedge\" \"\";\n",
          "CALIBRATIONCURVE \"od\";\nFIT Polynomial2;\nSAMPLE \"step 1\";\n"
          "SAMPLECOORDS 1 2 30 40;\nSAMPLEVALUE 0.10000000000000001;\nSAMPLE \"<?>\";\n"
          "SAMPLEVALUE 0;\n\nSTANDARDIMAGE \"<slice>\" \"\";\n",
          "Annotation \"line one__NL__line two__SC__ __SP____DQ__quoted__DQ__\";\n"})
        EXPECT_NE(text.find(statement), std::string::npos) << statement;
    expectRoundTrip(stack);
}

TEST_F(StackWriterTest, NamesWithAnyCharacterReadBack)
{
    // The names hold semicolons, quotes, a hash, a newline, a tab, a carriage return, runs of
    // blanks, leading and trailing blanks, and text that already looks like an escape. For
    // example, "__SC__" must come back as itself and not as a semicolon.
    const char* const names[] = {"a;b",       "say \"x\"",   "#1",       "two\nlines",
                                 "tab\there", "two  blanks", " leading", "trailing ",
                                 "__SC__",    "a_b__c",      "cr\r",     "plain name"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Stack s;
        s.setName(name);
        s.setLastSegmentedSlice(name);
        // Each name also goes into the image file name, so the path written for the slice must
        // survive these characters as well.
        StackSlice* slice = addFile(s, greyTiff(std::string("f ") + name + ".tif", 2, 2));
        slice->setName(name);
        Model* model = newModel(Primitive::Polygon, name);
        s.addModel(model);
        newItem(model, slice, {{1, 1}, {5, 1}, {5, 5}});
        Pose* pose = new Pose;
        pose->setName(name);
        pose->setOwner(&s);
        pose->attach();

        writeStack(s, dir.file("names.sdf"));
        Stack back;
        StackReader reader;
        ASSERT_TRUE(reader.read(back, dir.file("names.sdf")));
        EXPECT_TRUE(reader.getMessages().empty()) << reader.getMessages().front();
        EXPECT_EQ(reader.hasFailed(), 0);
        EXPECT_EQ(back.getName(), name);
        EXPECT_EQ(back.getLastSegmentedSlice(), name);
        ASSERT_EQ(back.getNumSlices(), 1);
        EXPECT_EQ(back.getSlice(0)->getName(), name);
        ASSERT_EQ(back.getNumModels(), 1);
        EXPECT_EQ(back.getModel(0)->getName(), name);
        EXPECT_EQ(back.getModel(0)->getNumItems(), 1);
        ASSERT_EQ(back.getNumPoses(), 1);
        EXPECT_EQ(back.getPose(0)->getName(), name);
        expectRoundTrip(s);
    }
}

// --- Failures ---

TEST_F(StackWriterTest, FailedWritesKeepTheOldFile)
{
    buildSmallStack(stack);
    writeText(dir.file("old.sdf"), "old contents");
    std::filesystem::create_directory(dir.file("folder.sdf"));
    const std::vector<std::string> before = dir.list();

    StackWriter writer;
    // Three targets that cannot be written: a directory, a path in a missing directory and an
    // empty name. Each returns false instead of throwing.
    EXPECT_FALSE(writer.write(stack, dir.file("folder.sdf")));
    EXPECT_FALSE(writer.write(stack, dir.file("missing/x.sdf")));
    EXPECT_FALSE(writer.write(stack, ""));

    // A slice without image source ends the write with the document's exception.
    Stack broken;
    buildSmallStack(broken);
    // This slice is given a stack but no image source.
    StackSlice* bare = new StackSlice;
    bare->setStack(&broken);
    broken.addSlice(bare);
    EXPECT_THROW(writer.write(broken, dir.file("old.sdf")), ProgramError);
    EXPECT_EQ(fileText(dir.file("old.sdf")), "old contents");
    // The unchanged directory listing shows that none of these failures left a partial or
    // temporary file beside old.sdf.
    EXPECT_EQ(dir.list(), before);

    // The SaveTargets helper receives a save callback that turns a false result into
    // FileWriteError.
    voxira::testing::expectFailedSavesLeaveEverything(dir.path(), [&](const std::string& file) {
        if (!StackWriter().write(stack, file)) throwError<FileWriteError>("", "write failed");
    });
}

// The small stack and a contour of `n` vertices.
void addLongContour(Stack& s, int n)
{
    // The points run across 500 columns per row, so vertex 1234 lands at (234, 2). The model gets
    // only a name and one item on slice 0, which must already exist.
    Pixels points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(i % 500, i / 500);
    Model* model = new Model;
    model->setName("long");
    s.addModel(model);
    newItem(model, s.getSlice(0), points);
}

TEST_F(StackWriterTest, KilledWritesLeaveNoSiblingAfterTheNextWrite)
{
    buildSmallStack(stack);
    addLongContour(stack, 40000);
    stack.setAbsoluteImagesPathPolicy(true);
    voxira::testing::expectKilledSavesLeaveNoSibling(dir.path(), [&](const std::string& file) {
        if (!StackWriter().write(stack, file)) throwError<FileWriteError>("", "write failed");
    });
}

TEST_F(StackWriterTest, AFailedWriteGivesTheSystemsReason)
{
    buildSmallStack(stack);
    addLongContour(stack, 5000);
    stack.setAbsoluteImagesPathPolicy(true);
    StackWriter writer;
    EXPECT_FALSE(writer.write(stack, dir.file("missing/x.sdf")));
    // getReason gives the system's text for the failed open, and a later successful write clears
    // it to empty.
    EXPECT_EQ(writer.getReason(), "No such file or directory");
    EXPECT_TRUE(writer.write(stack, dir.file("x.sdf")));
    EXPECT_EQ(writer.getReason(), "");
    // Each save inside the helper uses a fresh writer, and on failure puts its reason into the
    // FileWriteError message.
    voxira::testing::expectFullDiskNamesTheReason([&](const std::string& file) {
        StackWriter w;
        if (!w.write(stack, file))
            throwFileError<FileWriteError>("StackWriter", file, "write failed: " + w.getReason());
    });
}

TEST_F(StackWriterTest, WritesThroughLinksAndOntoFifos)
{
    buildSmallStack(stack);
    stack.setAbsoluteImagesPathPolicy(true); // the same text wherever the file goes
    voxira::testing::expectSavesThroughLinksAndFifos(dir.path(), [&](const std::string& file) {
        if (!StackWriter().write(stack, file)) throwError<FileWriteError>("", "write failed");
    });
}

} // namespace
} // namespace voxira::test
