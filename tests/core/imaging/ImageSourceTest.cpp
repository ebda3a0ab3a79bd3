/*
 * Tests what image sources answer before any pixel is read: type, validity, rows, columns, depth
 * and colormap. An ImageSourceFile takes these from the file header read in setFilename, and an
 * ImageSourceVoxelMatrixPlane from the voxel matrix sizes together with a plane index. The tests
 * also cover copies made by clone and assignment, and what a source keeps when setFilename throws.
 */
#include "core/imaging/ImageSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SourceTestSupport.h"
#include "core/imaging/Colormap.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/imaging/ImageSourceVoxelMatrixPlane.h"
#include "tests/support/ExpectError.h"
#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::elements;
using voxira::testing::expectError;

namespace {

// Frame expected in the trace of a header read that fails inside setFilename.
const char* fileTrace = "void ImageSourceFile::setFilename(const string&)";

void expectAnswers(const ImageSource& s, int type, bool valid, int rows, int cols, int depth)
{
    EXPECT_EQ(s.getType(), type);
    EXPECT_EQ(s.isValid(), valid);
    EXPECT_EQ(s.getRows(), rows);
    EXPECT_EQ(s.getCols(), cols);
    EXPECT_EQ(s.getDepth(), depth);
    // getDimensions lists rows first, then columns.
    EXPECT_EQ(elements(s.getDimensions()), (std::vector<int>{rows, cols}));
}

} // namespace

using ImageSourceFileTest = SourceFiles;

TEST_F(ImageSourceFileTest, NewSourceIsEmptyAndInvalid)
{
    const ImageSourceFile source;
    expectAnswers(source, ImageSourceType::File, false, 0, 0, 0);
    EXPECT_EQ(source.getColormap(), nullptr);
    EXPECT_EQ(source.getFilename(), "");
}

TEST_F(ImageSourceFileTest, AnswersFromTheFileHeader)
{
    ImageSourceFile grey;
    grey.setFilename(greyTiff("grey.tif", 5, 3));
    // greyTiff takes width then height, so 5 by 3 reports 3 rows and 5 columns; rgbTiff's 2 by 6
    // reports 6 rows, 2 columns and depth 24.
    expectAnswers(grey, ImageSourceType::File, true, 3, 5, 8);
    EXPECT_EQ(grey.getColormap(), nullptr);

    ImageSourceFile indexed;
    indexed.setFilename(indexedTiff("indexed.tif", 4, 2));
    ASSERT_NE(indexed.getColormap(), nullptr);
    EXPECT_EQ(indexed.getColormap()->getSize(), 256);
    EXPECT_EQ(indexed.getColormap()->getGreen()[10], 245);

    ImageSourceFile rgb;
    rgb.setFilename(rgbTiff("rgb.tif", 2, 6));
    expectAnswers(rgb, ImageSourceType::File, true, 6, 2, 24);
    EXPECT_EQ(rgb.getColormap(), nullptr);
}

TEST_F(ImageSourceFileTest, UnreadableFileKeepsTheNameAndTracesTheError)
{
    ImageSourceFile source;
    source.setFilename(greyTiff("grey.tif", 5, 3));
    const std::string missing = dir.file("missing.tif");
    // The error rises from the reader's header read, and the setFilename frame appears in the same
    // trace labelled [1].
    const FileReadError e = expectError<FileReadError>(
        [&] { source.setFilename(missing); },
        "void ImageReader::readHeader(ImageHeader&,const string&)", "Cannot open file for reading");
    EXPECT_NE(e.getTrace().find(std::string("[1] ") + fileTrace), std::string::npos)
        << e.getTrace();
    // The new name is kept although it cannot be read.
    EXPECT_EQ(source.getFilename(), missing);
    // The source still reports valid but with zero sizes and depth, so isValid does not imply a
    // readable header.
    expectAnswers(source, ImageSourceType::File, true, 0, 0, 0);
}

TEST_F(ImageSourceFileTest, CopiesOwnTheirHeader)
{
    auto source = std::make_unique<ImageSourceFile>();
    source->setFilename(indexedTiff("indexed.tif", 4, 2));
    std::unique_ptr<ImageSource> clone(source->clone());
    const Colormap map = *source->getColormap();
    ImageSourceFile assigned;
    assigned = *source;
    // The original is destroyed before the checks, so the clone and the assigned copy must hold
    // their own header and colormap.
    source.reset();

    for (const ImageSource* s : {static_cast<const ImageSource*>(clone.get()),
                                 static_cast<const ImageSource*>(&assigned)}) {
        expectAnswers(*s, ImageSourceType::File, true, 2, 4, 8);
        ASSERT_NE(s->getColormap(), nullptr);
        EXPECT_TRUE(*s->getColormap() == map);
    }
    const ImageSourceFile& self = assigned;
    // Self-assignment keeps the header.
    assigned = self;
    EXPECT_EQ(assigned.getRows(), 2);

    // A copy of a new source has no header.
    ImageSourceFile empty;
    assigned = empty;
    expectAnswers(assigned, ImageSourceType::File, false, 0, 0, 0);
}

using ImageSourceVoxelMatrixPlaneTest = SourceFiles;

TEST_F(ImageSourceVoxelMatrixPlaneTest, NewSourceAnswers)
{
    ImageSourceVoxelMatrixPlane source;
    // Even without a file the depth is 32 and getSize has two elements; the plane starts at -1.
    expectAnswers(source, ImageSourceType::VoxelMatrixPlane, false, 0, 0, 32);
    EXPECT_EQ(source.getColormap(), nullptr);
    EXPECT_EQ(source.getPlane(), -1);
    EXPECT_EQ(source.getSize().getSize(), 2);
}

TEST_F(ImageSourceVoxelMatrixPlaneTest, ReadsTheSizesAndNeedsAPlane)
{
    const std::string file = volumeFile("v.vm", VoxelMatrix<float>(4, 5, 3));
    ImageSourceVoxelMatrixPlane source;
    source.setFilename(file);
    // A file alone is not enough; the source is valid only once a plane is set as well.
    EXPECT_FALSE(source.isValid());
    source.setPlane(0);
    expectAnswers(source, ImageSourceType::VoxelMatrixPlane, true, 4, 5, 32);
    // getSize gives rows, columns and planes.
    EXPECT_EQ(elements(source.getSize()), (std::vector<int>{4, 5, 3}));

    // The plane is stored as given; the reader checks it.
    source.setPlane(7);
    std::unique_ptr<ImageSourceVoxelMatrixPlane> clone(source.clone());
    EXPECT_EQ(clone->getFilename(), file);
    EXPECT_EQ(clone->getPlane(), 7);
    EXPECT_EQ(elements(clone->getSize()), (std::vector<int>{4, 5, 3}));
}

TEST_F(ImageSourceVoxelMatrixPlaneTest, FileOfAnotherTypeKeepsTheFormerSizes)
{
    ImageSourceVoxelMatrixPlane source;
    source.setFilename(volumeFile("float.vm", VoxelMatrix<float>(2, 3, 4)));
    const std::string doubles = volumeFile("double.vm", VoxelMatrix<double>(6, 6, 6));
    // The file holds doubles while the source expects floats, so the header check throws a
    // TypeError.
    expectError<TypeError>([&] { source.setFilename(doubles); },
                           "void VoxelMatrix<T>::loadHeader(const string&)",
                           "Type mismatch between template instantiation and file contents");
    // The failing name is still stored while the sizes keep those of the former float file, so
    // name and sizes no longer describe the same file.
    EXPECT_EQ(source.getFilename(), doubles);
    EXPECT_EQ(elements(source.getSize()), (std::vector<int>{2, 3, 4}));

    const std::string missing = dir.file("missing.vm");
    // A missing file throws FileReadError and likewise leaves the former sizes in place.
    EXPECT_THROW(source.setFilename(missing), FileReadError);
    EXPECT_EQ(source.getFilename(), missing);
    EXPECT_EQ(source.getRows(), 2);
}
