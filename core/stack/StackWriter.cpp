/*
 * Writes a stack as a text file of keyword statements, each ended by ";" and a line feed: a
 * header, then slices, models with their items, poses and standard images, in that order. write()
 * passes the section writers to writeThroughReplacement, reports success only for a Written result
 * and keeps its error code for getReason(). Slice images are written as bare file names; an
 * ImagesPathTracker emits an ImagesPath statement only when the directory changes, either absolute
 * or relative to the written file's folder, by the stack's policy. Slices omit values that equal
 * the stack's defaults, while each model writes all of its settings.
 */
#include "core/stack/StackWriter.h"

#include <charconv>
#include <iomanip>
#include <system_error>

#include "core/foundation/Exception.h"
#include "core/foundation/Paths.h"
#include "core/foundation/ReplacementFile.h"
#include "core/foundation/ReplacementWrite.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/imaging/ImageSourceFileMosaic.h"
#include "core/imaging/ImageSourceVoxelMatrixPlane.h"
#include "core/stack/CalibrationCurve.h"
#include "core/stack/CalibrationSample.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Pose.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "core/stack/StandardImage.h"

namespace voxira {

namespace {

namespace K = StackKeyword;

// The name of the function given as the location of the error thrown when a model item has no
// slice.
const char* const itemWhere = "void StackWriter::writeModels(const Stack&, std::ostream&) const";

// Ends every statement.
const std::string terminator = ";\n";

// Vertices per line of a model item's vertex block.
constexpr int verticesPerLine = 7;

// Writes the keyword text with no blank before it; each argument writer adds its own leading
// blank.
std::ostream& keyword(std::ostream& os, int id)
{
    return os << StackIO::getKeyword(id);
}

// A text argument: escaped, in double quotes.
struct Quoted {
    const std::string& text;
};

// Writes a blank, then the text escaped by StackIO::escape between double quotes.
std::ostream& operator<<(std::ostream& os, const Quoted& q)
{
    return os << " \"" << StackIO::escape(q.text) << '"';
}

// A real argument: widened to double, general notation with 6 significant digits.
struct Real {
    double value;
};

// Uses whatever precision and notation the stream holds, so the six significant digits rely on
// writeHeader having reset the stream after the version line.
std::ostream& operator<<(std::ostream& os, const Real& r)
{
    return os << ' ' << r.value;
}

const char* boolText(bool b)
{
    return b ? "true" : "false";
}

void textStatement(std::ostream& os, int id, const std::string& text)
{
    keyword(os, id) << Quoted{text} << terminator;
}

// The float is widened to double through Real before it is printed.
void realStatement(std::ostream& os, int id, float value)
{
    keyword(os, id) << Real{value} << terminator;
}

void intStatement(std::ostream& os, int id, int value)
{
    keyword(os, id) << ' ' << value << terminator;
}

void boolStatement(std::ostream& os, int id, bool value)
{
    keyword(os, id) << ' ' << boolText(value) << terminator;
}

// The name is written as a bare word with no quotes or escaping, as used for enumerated names.
void nameStatement(std::ostream& os, int id, const std::string& name)
{
    keyword(os, id) << ' ' << name << terminator;
}

const char* fitName(int fit)
{
    // Any fit value outside the three known ones is written as "Unknown".
    switch (fit) {
    case CalibrationFit::Linear:
        return "Linear";
    case CalibrationFit::Polynomial2:
        return "Polynomial2";
    case CalibrationFit::Polynomial3:
        return "Polynomial3";
    default:
        return "Unknown";
    }
}

// Writes the ImagesPath statement that a file in another directory than the last one needs.
class ImagesPathTracker {
public:
    ImagesPathTracker(const Stack& stack, const std::string& stackDirectory)
        : absolute_(stack.getAbsoluteImagesPathPolicy()), stackDirectory_(stackDirectory)
    {
    }
    void update(std::ostream& os, const std::string& file)
    {
        // The file's directory is taken from its absolute name, then kept absolute or made
        // relative to the stack's folder. last_ starts empty, so the first file writes a statement
        // unless its path is empty too.
        const std::string directory = getDirectory(StackIO::absoluteFileName(file));
        const std::string path =
            absolute_ ? directory : getRelativePath(stackDirectory_, directory);
        if (path == last_) return;
        last_ = path;
        textStatement(os, K::ImagesPath, path);
        // An extra line feed follows the statement.
        os << '\n';
    }

private:
    bool absolute_;
    std::string stackDirectory_;
    std::string last_;
};

// A mosaic tile's name, a bare word unless it holds a blank.
std::string tileWord(const std::string& name)
{
    const std::string escaped = StackIO::escape(name);
    // The blank is looked for after escaping: "tile 1.png" is written quoted, while "tile1.png"
    // stays a bare word.
    return escaped.find(' ') == std::string::npos ? escaped : "\"" + escaped + "\"";
}

void writeItemProperties(std::ostream& os, const ModelItemProperties& p, bool all)
{
    // With all set, every property is written; otherwise only the ones the item holds itself.
    // Hidden3D is written as the inverse of rendering visibility.
    if (all || p.hasColor()) {
        const Vector<int>& c = p.getColor();
        keyword(os, K::Color) << ' ' << c[0] << ' ' << c[1] << ' ' << c[2] << terminator;
    }
    if (all || p.hasFilledIn()) boolStatement(os, K::FilledIn, p.getFilledIn());
    if (all || p.hasRenderingVisible()) boolStatement(os, K::Hidden3D, !p.getRenderingVisible());
    if (all || p.hasPointSize()) realStatement(os, K::PointSize, p.getPointSize());
    if (all || p.hasThickness()) realStatement(os, K::Thickness, p.getThickness());
    if (all || p.hasVertexSymbol())
        nameStatement(os, K::VertexSymbol,
                      ModelItemProperties::vertexSymbolName(p.getVertexSymbol()));
}

// The keyword and a line feed, then " x,y" per vertex, seven to a line, and the terminator.
void writeVertices(std::ostream& os, const Vertices<int>& vertices)
{
    keyword(os, K::ModelItemData) << '\n';
    std::string text;
    // 16 characters hold the longest 32-bit int, which is 11 characters with its sign.
    char number[16];
    const int n = vertices.size();
    for (int i = 0; i < n; ++i) {
        const Vector<int>& v = vertices.vertex(i);
        text += ' ';
        text.append(number, std::to_chars(number, number + sizeof number, v[0]).ptr);
        text += ',';
        text.append(number, std::to_chars(number, number + sizeof number, v[1]).ptr);
        // A line feed follows every seventh vertex except the last: 8 vertices give 7 on the first
        // line and 1 on the second, and 14 vertices give two lines with nothing after the 14th.
        if ((i + 1) % verticesPerLine == 0 && i + 1 < n) text += '\n';
    }
    os << text << terminator;
}

} // namespace

StackWriter::~StackWriter() = default;

bool StackWriter::write(const Stack& stack, const std::string& fileName)
{
    // Both are reset so that getReason() and the failure count describe only this write.
    failed_ = 0;
    error_ = 0;
    // Image paths are relative to the folder of the file written, which a link may not share.
    const std::string written = ReplacementFile::writtenFile(fileName);
    const std::string stackDirectory =
        getDirectory(absoluteFileName(written.empty() ? fileName : written));
    return writeThroughReplacement(
               fileName,
               [&](std::ostream& out) {
                   writeHeader(stack, out);
                   writeSlices(stack, stackDirectory, out);
                   writeModels(stack, out);
                   writePoses(stack, out);
                   writeStandardImages(stack, out);
               },
               &error_) == ReplacementWriteResult::Written;
}

std::string StackWriter::getReason() const
{
    // An error code of 0 gives an empty reason; any other code gives the system's message for it.
    return error_ == 0 ? std::string() : std::system_category().message(error_);
}

void StackWriter::writeHeader(const Stack& stack, std::ostream& os) const
{
    // The version is printed fixed with 2 decimals; the stream is then set back to general
    // notation with precision 6 for every real written after it.
    keyword(os, K::FileFormatVersion) << ' ' << std::fixed << std::setprecision(2)
                                      << static_cast<double>(getVersion()) << terminator;
    os.unsetf(std::ios::floatfield);
    os.precision(6);
    textStatement(os, K::Stack, stack.getName());
    intStatement(os, K::LengthUnitScale, stack.getLengthUnit().getScale());
    realStatement(os, K::PixAspect, stack.getPixelCalibration().getAspectRatio());
    realStatement(os, K::PixWidth, stack.getPixelCalibration().getPixelWidth());
    // The stack's default slice spacing is written under the RelPosition keyword.
    realStatement(os, K::RelPosition, stack.getSliceSpacing());
    textStatement(os, K::LastSegmentedSlice, stack.getLastSegmentedSlice());
    textStatement(os, K::LastRegisteredSlice, stack.getLastRegisteredSlice());
    textStatement(os, K::Annotation, stack.getAnnotation());
    boolStatement(os, K::AbsoluteImagesPathPolicy, stack.getAbsoluteImagesPathPolicy());
}

void StackWriter::writeSlices(const Stack& stack, const std::string& stackDirectory,
                              std::ostream& os) const
{
    // The stack's calibration, against which each slice's values are compared below.
    const float aspect = stack.getPixelCalibration().getAspectRatio();
    const float width = stack.getPixelCalibration().getPixelWidth();
    ImagesPathTracker imagesPath(stack, stackDirectory);
    for (int i = 0; i < stack.getNumSlices(); ++i) {
        const StackSlice& slice = *stack.getSlice(i);
        os << '\n';
        const ImageSource& source = slice.getImageSource();
        switch (source.getType()) {
        case ImageSourceType::File: {
            const auto& file = dynamic_cast<const ImageSourceFile&>(source);
            // The path is updated before the SLICE statement so that it is in force when the file
            // name is read.
            imagesPath.update(os, file.getFilename());
            keyword(os, K::Slice) << Quoted{slice.getName()}
                                  << Quoted{getFileName(file.getFilename())} << terminator;
            break;
        }
        case ImageSourceType::FileMosaic: {
            // Each tile is found in the images path in force at its IMAGE statement.
            const auto& mosaic = dynamic_cast<const ImageSourceFileMosaic&>(source);
            const int rows = mosaic.getNumberOfRows();
            const int cols = mosaic.getNumberOfCols();
            bool first = true;
            // The first tile with a non-empty name sets the path before the SLICE statement; both
            // loops stop once it is found.
            for (int r = 0; r < rows && first; ++r)
                for (int c = 0; c < cols && first; ++c)
                    if (!getFileName(mosaic.getFilename(r, c)).empty()) {
                        imagesPath.update(os, mosaic.getFilename(r, c));
                        first = false;
                    }
            keyword(os, K::Slice) << Quoted{slice.getName()} << ' ' << rows << ' ' << cols
                                  << terminator;
            // Tiles with empty names are skipped, and rows and columns are written from 1: the
            // tile at (0, 2) is written as "1 3".
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c) {
                    const std::string tile = mosaic.getFilename(r, c);
                    const std::string name = getFileName(tile);
                    if (name.empty()) continue;
                    // Each tile updates the path again, which writes a statement only when its
                    // directory differs.
                    imagesPath.update(os, tile);
                    keyword(os, K::Image)
                        << ' ' << r + 1 << ' ' << c + 1 << ' ' << tileWord(name) << terminator;
                }
            break;
        }
        case ImageSourceType::VoxelMatrixPlane: {
            const auto& plane = dynamic_cast<const ImageSourceVoxelMatrixPlane&>(source);
            imagesPath.update(os, plane.getFilename());
            // The plane number follows the quoted file name.
            keyword(os, K::StackSlice)
                << Quoted{slice.getName()} << Quoted{getFileName(plane.getFilename())} << ' '
                << plane.getPlane() << terminator;
            break;
        }
        default:
            break;
        }
        // SliceSize1 carries the source's rows and SliceSize2 its columns.
        intStatement(os, K::SliceSize1, source.getRows());
        intStatement(os, K::SliceSize2, source.getCols());
        // An absolute slice writes Position. A relative slice writes RelPosition only when its
        // distance differs from the stack spacing, so a slice that follows the spacing and one
        // whose own distance equals it are written alike.
        if (!slice.isPositionRelative())
            realStatement(os, K::Position, slice.getAbsolutePosition());
        else if (slice.getRelativePosition() != stack.getSliceSpacing())
            realStatement(os, K::RelPosition, slice.getRelativePosition());
        const PixelCalibration& calibration = slice.getPixelCalibration();
        // The slice's calibration values are written only when they differ from the stack's
        // values.
        if (calibration.getAspectRatio() != aspect)
            realStatement(os, K::PixAspect, calibration.getAspectRatio());
        if (calibration.getPixelWidth() != width)
            realStatement(os, K::PixWidth, calibration.getPixelWidth());
        const SliceTransform& transform = slice.getTransform();
        // A rotation or a shift is written only when it is non-zero.
        if (transform.getAngle() != 0.0f) realStatement(os, K::Rotate, transform.getAngle());
        if (transform.getShiftX() != 0 || transform.getShiftY() != 0)
            keyword(os, K::Shift) << ' ' << transform.getShiftX() << ' ' << transform.getShiftY()
                                  << terminator;
        if (!slice.getAnnotation().empty()) textStatement(os, K::Annotation, slice.getAnnotation());
    }
}

void StackWriter::writeModels(const Stack& stack, std::ostream& os) const
{
    for (int m = 0; m < stack.getNumModels(); ++m) {
        const Model& model = *stack.getModel(m);
        const ModelProperties& p = model.getProperties();
        const ModelItemProperties& defaults = model.getItemProperties();
        os << '\n';
        textStatement(os, K::Model, model.getName());
        realStatement(os, K::Brilliancy, p.getBrilliancy());
        // The colour and the other item settings come from the model's item defaults and are
        // always written.
        const Vector<int>& color = defaults.getColor();
        keyword(os, K::Color) << ' ' << color[0] << ' ' << color[1] << ' ' << color[2]
                              << terminator;
        boolStatement(os, K::EcoRendering, p.getEcoRendering());
        boolStatement(os, K::FilledIn, defaults.getFilledIn());
        boolStatement(os, K::Hidden3D, !defaults.getRenderingVisible());
        realStatement(os, K::PointSize, defaults.getPointSize());
        nameStatement(os, K::Primitive, ModelProperties::primitiveName(p.getPrimitive()));
        nameStatement(os, K::RenderingMode,
                      ModelProperties::renderingModeName(p.getRenderingMode()));
        // The casts make both mesh sizes print as unsigned integers.
        keyword(os, K::Resampling)
            << ' ' << static_cast<unsigned int>(p.getQuadMeshWidth()) << ' '
            << static_cast<unsigned int>(p.getQuadMeshHeight()) << terminator;
        realStatement(os, K::Thickness, defaults.getThickness());
        realStatement(os, K::Transparency, p.getTransparency());
        nameStatement(os, K::VertexSymbol,
                      ModelItemProperties::vertexSymbolName(defaults.getVertexSymbol()));
        // Cap flags are written only when the model holds them.
        if (p.hasBeginCapFlag()) boolStatement(os, K::BeginCap, p.getBeginCapFlag());
        if (p.hasEndCapFlag()) boolStatement(os, K::EndCap, p.getEndCapFlag());

        for (int i = 0; i < model.getNumItems(); ++i) {
            const ModelItem& item = *model.getItem(i);
            // Throwing here stops the write partway through, after the statements already
            // streamed.
            if (!item.getSlice()) throwError<ProgramError>(itemWhere, "Model item without slice");
            os << '\n';
            keyword(os, K::ModelItem)
                << Quoted{model.getName()} << Quoted{item.getSlice()->getName()} << terminator;
            // false writes only the properties the item sets itself, leaving the rest to the
            // model's defaults.
            writeItemProperties(os, item.getProperties(), false);
            writeVertices(os, item.getVertices());
        }
    }
}

void StackWriter::writePoses(const Stack& stack, std::ostream& os) const
{
    for (int i = 0; i < stack.getNumPoses(); ++i) {
        const Pose& pose = *stack.getPose(i);
        os << '\n';
        textStatement(os, K::Pose, pose.getName());
        keyword(os, K::PoseRotation) << ' ' << pose.getRotationX() << ' ' << pose.getRotationY()
                                     << ' ' << pose.getRotationZ() << terminator;
        keyword(os, K::PoseShift) << ' ' << pose.getShiftX() << ' ' << pose.getShiftY()
                                  << terminator;
        intStatement(os, K::PoseZoom, pose.getZoom());
        intStatement(os, K::AmbientLight, pose.getAmbientLight());
        intStatement(os, K::DiffuseLight, pose.getDiffuseLight());
        intStatement(os, K::SpecularLight, pose.getSpecularLight());
    }
}

void StackWriter::writeStandardImages(const Stack& stack, std::ostream& os) const
{
    for (int i = 0; i < stack.getNumStandardImages(); ++i) {
        const StandardImage& image = *stack.getStandardImage(i);
        os << '\n';
        // Each standard image is written with an empty second argument.
        keyword(os, K::StandardImage) << Quoted{image.getName()} << " \"\"" << terminator;
        const CalibrationCurve* curve = image.getCalibrationCurve();
        if (!curve) continue;
        textStatement(os, K::CalibrationCurve, curve->name);
        nameStatement(os, K::Fit, fitName(curve->fit));
        for (int s = 0; s < curve->getNumSamples(); ++s) {
            const CalibrationSample& sample = *curve->getSample(s);
            textStatement(os, K::Sample, sample.name);
            // Coordinates are written only for a valid two-dimensional region.
            if (sample.region.isValid() && sample.region.dimension() == 2)
                keyword(os, K::SampleCoords)
                    << ' ' << sample.region.min()[0] << ' ' << sample.region.min()[1] << ' '
                    << sample.region.max()[0] << ' ' << sample.region.max()[1] << terminator;
            // The value is written with 17 significant digits, then the precision goes back to 6
            // so that later reals keep the header's setting.
            keyword(os, K::SampleValue) << ' ' << std::setprecision(17) << sample.value
                                        << std::setprecision(6) << terminator;
        }
    }
}

} // namespace voxira
