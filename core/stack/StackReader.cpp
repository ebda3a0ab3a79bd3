/*
 * Reads a stack file into a Stack and reports each bad statement as a message instead of stopping.
 * read() loads the whole file as text and feeds it statement by statement to readStatement(),
 * which turns every failure into one message. dispatch() picks a handler by the first word.
 * Handlers act on whatever object StackReaderContext holds as current (slice, model, item, pose,
 * curve, sample), and the statements that create those objects make them current. Slice image
 * headers are queued during the read and read together by readPendingImages(), which puts each
 * failure's message where its statement would have put it.
 */
#include "core/stack/StackReader.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <system_error>

#include "core/foundation/Exception.h"
#include "core/foundation/Paths.h"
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
#include "core/stack/StackFileScanner.h"
#include "core/stack/StackReaderContext.h"
#include "core/stack/StackSlice.h"
#include "core/stack/StandardImage.h"

namespace voxira {

namespace {

// Passed to throwError as the place of the RangeError raised when a plane lies outside the voxel
// matrix.
const char* const voxelSliceWhere =
    "void StackReader::readVoxelMatrixSlice(const vector<string>&, StackReaderContext&)";

using Words = std::vector<std::string_view>;

int toInt(std::string_view word)
{
    return StackFileScanner::toInt(word);
}

// atof in the C locale; a value beyond the double range is refused.
double toDouble(std::string_view word)
{
    const double value = StackFileScanner::toReal(word);
    if (!std::isfinite(value)) throw StackReader::ArgValueError();
    return value;
}

// Checks the range before narrowing, so a finite double such as 1e39 becomes ArgValueError instead
// of an infinite float.
float toFloat(std::string_view word)
{
    const double value = toDouble(word);
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        throw StackReader::ArgValueError();
    return static_cast<float>(value);
}

// A pixel size or aspect ratio: above 0.
float toPositive(std::string_view word)
{
    const float value = toFloat(word);
    // Written as a negated comparison, so 0 and any negative value are refused.
    if (!(value > 0.0f)) throw StackReader::ArgValueError();
    return value;
}

bool toBool(std::string_view word)
{
    // Any other word, including "false", "0" or "yes", reads as false and is never an error.
    return word == "true" || word == "1";
}

void requireWords(const Words& words, std::size_t count)
{
    // The count includes the keyword in words[0], so requireWords(words, 2) means exactly one
    // argument.
    if (words.size() != count) throw StackReader::NumArgsError();
}

template <class T> T& require(T* object)
{
    // A null current object becomes ContextError, so no handler dereferences an object the
    // statement has no right to.
    if (!object) throw StackReader::ContextError();
    return *object;
}

// A name, a path or a text as the file spells it, its escapes undone.
std::string unescaped(std::string_view word)
{
    return StackIO::unescape(std::string(word));
}

int requireCode(int code, int unknown)
{
    // A code equal to `unknown` becomes ArgValueError; any other code is returned unchanged.
    if (code == unknown) throw StackReader::ArgValueError();
    return code;
}

// Names the slice, gives it the stack's calibration and spacing as they stand and appends it.
void appendSlice(std::unique_ptr<StackSlice> slice, const std::string& name,
                 StackReaderContext& context)
{
    Stack& stack = *context.stack;
    // The slice takes the stack's calibration as it stands at this statement, so a later
    // stack-level PIX_* statement does not reach it.
    slice->setName(name);
    slice->setPixelCalibration(stack.getPixelCalibration());
    slice->setStack(&stack);
    StackSlice* added = slice.get();
    // The stack takes ownership here. addedSlice() must follow addSlice(), because it indexes the
    // stack's last slice by name.
    stack.addSlice(slice.release());
    context.addedSlice();
    // The stack's current spacing is the default, and a RelPosition statement after the slice
    // overrides it.
    added->setRelativePosition(stack.getSliceSpacing());
    // Making the slice current also clears the model, item and sample.
    context.setSlice(added);
}

void setColor(ModelItemProperties& attrs, const Words& words)
{
    Vector<int> color(3);
    for (int k = 0; k < 3; ++k)
        color[k] = toInt(words[static_cast<std::size_t>(k) + 1]) & 0xFF;
    attrs.setColor(color);
}

// "x,y" as the writer writes it, read without the general word routine; false for any other
// word.
bool readPlainPair(std::string_view word, int& x, int& y)
{
    const char* const end = word.data() + word.size();
    // The pointer comes back null when no number starts at the word, or points past the digits.
    // For "12,34" it stops at the comma, and the second call must end exactly at the word's end.
    const char* p = StackFileScanner::plainInt(word.data(), end, x);
    if (!p || p == end || *p != ',') return false;
    return StackFileScanner::plainInt(p + 1, end, y) == end;
}

// A vertex word: "x,y", or one number for both coordinates.
void readVertex(std::string_view word, int& x, int& y)
{
    // The fast path is tried first. Anything it refuses goes through toInt, which may throw. For
    // example, "7" sets x = y = 7.
    if (readPlainPair(word, x, y)) return;
    const std::size_t comma = word.find(',');
    if (comma == std::string_view::npos) {
        x = y = toInt(word);
    } else {
        x = toInt(word.substr(0, comma));
        y = toInt(word.substr(comma + 1));
    }
}

// A new store for the item holding the pairs of xy, x first.
void setVertices(ModelItem& item, const std::vector<int>& xy)
{
    // An odd trailing value is dropped by the division: n counts whole pairs only.
    const int n = static_cast<int>(xy.size() / 2);
    auto store = std::make_unique<VertexServer<int>>(2, n, n, 0);
    // A new store: the coordinates are written in place, without handing out a slot.
    if (int* const fresh = store->freshCoordinates()) {
        // The interleaved x,y values are copied in the same order they were read.
        std::copy(xy.begin(), xy.end(), fresh);
    } else {
        for (int i = 0; i < n; ++i) {
            Vector<int>& v = store->vertex(i);
            v[0] = xy[2 * static_cast<std::size_t>(i)];
            v[1] = xy[2 * static_cast<std::size_t>(i) + 1];
        }
    }
    item.setVertices(std::move(store));
    item.setOrientation(false);
}

// Each word after the keyword is one vertex. For example, the words "1,2" and "5" give the
// vertices (1,2) and (5,5).
void setVertices(ModelItem& item, const Words& words)
{
    std::vector<int> xy;
    xy.reserve(2 * words.size());
    for (std::size_t i = 1; i < words.size(); ++i) {
        int x = 0;
        int y = 0;
        readVertex(words[i], x, y);
        xy.push_back(x);
        xy.push_back(y);
    }
    setVertices(item, xy);
}

void setCalibration(StackReaderContext& context, int id, float value)
{
    // Edits a copy of the current slice's calibration, or the stack's when no slice is current,
    // and writes it back. Any id other than aspect or height sets the width.
    PixelCalibration calibration =
        context.slice ? context.slice->getPixelCalibration() : context.stack->getPixelCalibration();
    if (id == StackKeyword::PixAspect)
        calibration.setAspectRatio(value);
    else if (id == StackKeyword::PixHeight)
        calibration.setPixelHeight(value);
    else
        calibration.setPixelWidth(value);
    if (context.slice)
        context.slice->setPixelCalibration(calibration);
    else
        context.stack->setPixelCalibration(calibration);
}

// The rest of the stream: `expected` characters at once (the file's size), then whatever
// else it still gives.
std::string readAll(std::istream& in, std::size_t expected)
{
    // With expected 0 (the size was unknown), the loop below reads everything. gcount() shrinks
    // the buffer when the file turned out shorter.
    std::string text(expected, '\0');
    in.read(text.data(), static_cast<std::streamsize>(expected));
    text.resize(static_cast<std::size_t>(in.gcount()));
    char chunk[65536];
    // Reads in 64 KiB chunks until the stream fails, which also catches a file that grew after its
    // size was taken.
    while (in) {
        in.read(chunk, sizeof chunk);
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    }
    return text;
}

std::string fileErrorMessage(const FileError& e)
{
    return "Error: " + e.getFileName() + ": " + e.getWhat() + ".";
}

} // namespace

StackReader::~StackReader() = default;

bool StackReader::read(Stack& stack, const std::string& fileName)
{
    std::string name = fileName;
    if (getExtension(name) != "sdf") name += ".sdf";
    // Messages and the failure count are reset on each call, so they describe only this read.
    messages_.clear();
    failed_ = 0;

    const std::string absolute = absoluteFileName(name);
    std::error_code ec;
    // A pipe or device is not opened at all: opening a pipe waits for a writer.
    if (std::filesystem::is_directory(absolute, ec) || isSpecialFile(absolute)) return false;
    std::ifstream in(absolute, std::ios::binary);
    // An unopenable file returns false with no message.
    if (!in) return false;

    const auto size = std::filesystem::file_size(absolute, ec);
    // Used as the divisor for the percentage. It is forced to 1 when the size is unknown or 0, and
    // the result is clamped to 100.
    const unsigned long long total = ec || size == 0 ? 1 : static_cast<unsigned long long>(size);
    notifyStarted("Reading " + name + "...");
    notifyProgressed(0, 100);

    StackReaderContext context(stack);
    context.stackFileName = absolute;
    stack.setImagesPath(getDirectory(absolute));
    context.imagesPath = stack.getImagesPath();
    // Indexes slices already in the stack, so statements can name them before any slice statement
    // of this file.
    context.indexSlices();
    // Makes readSlice queue image headers instead of reading each one when its statement arrives.
    context.deferImages = true;
    // Each read starts at version 1.0 until a FileFormatVersion statement. imagePath() and
    // readImagesPath() follow the version in force at their own statement.
    version_ = 1.0f;

    StackFileScanner scanner(readAll(in, ec ? 0 : static_cast<std::size_t>(size)));
    unsigned long long done = 0;
    unsigned int percent = 0;
    Words words;
    // An item's vertices as the writer writes them are read straight from the text.
    const std::string vertexKeyword = getKeyword(StackKeyword::ModelItemData);
    std::vector<int> pairs;
    for (;;) {
        pairs.clear();
        // Vertex data of the current item goes through the scanner's integer-pair path. Any other
        // statement, or one that path refuses, goes through the general word path.
        if (context.item && scanner.nextIntPairs(vertexKeyword, pairs)) {
            setVertices(*context.item, pairs);
        } else if (!readStatement(scanner, words, context, name)) {
            break;
        }
        // Counts one more character per statement. For example, with total 1000 and done 250 the
        // progress reaches 25, and it is sent only when the percentage changes.
        done += scanner.statementLength() + 1;
        const auto now =
            static_cast<unsigned int>(std::min<unsigned long long>(done * 100 / total, 100));
        if (now != percent) {
            percent = now;
            notifyProgressed(percent, 100);
        }
    }

    // Slices still queued at the end of the statements get their headers here.
    readPendingImages(context);

    PixelCalibration calibration = stack.getPixelCalibration();
    // Completed once after all statements, since each PIX_* statement sets a single value and they
    // may come in any order.
    calibration.complete();
    stack.setPixelCalibration(calibration);
    for (int i = 0; i < stack.getNumSlices(); ++i) {
        StackSlice* slice = stack.getSlice(i);
        PixelCalibration c = slice->getPixelCalibration();
        c.complete();
        slice->setPixelCalibration(c);
    }
    notifyProgressed(100, 100);
    notifyFinished("");
    return true;
}

bool StackReader::readStatement(StackFileScanner& scanner, Words& words,
                                StackReaderContext& context, const std::string& name)
{
    try {
        // A statement cut off by the end of the file adds a message but does not count as a
        // failure.
        if (!scanner.next(words)) {
            if (const int line = scanner.cutOffLine())
                messages_.push_back(formatMessage(
                    "Statement not terminated at the end of the file (line %d)", line));
            return false;
        }
    } catch (const FileError& e) {
        // No stack file holds what was found: the read ends here.
        ++failed_;
        // failed_ is counted here and the read stops, unlike a failing statement below.
        messages_.push_back("Error: " + name + ": " + e.getWhat() + ".");
        return false;
    }
    try {
        // Each failing statement adds exactly one message and returns true, so the loop goes on.
        // Only a FileError adds to failed_ here.
        dispatch(words, context);
    } catch (const ArgValueError&) {
        messages_.push_back("Error on " + std::string(words.front()) + ": invalid argument.");
    } catch (const ContextError&) {
        messages_.push_back("Error: " + std::string(words.front()) +
                            " is invalid in this context.");
    } catch (const FileError& e) {
        ++failed_;
        messages_.push_back(fileErrorMessage(e));
    } catch (const KeywordError&) {
        messages_.push_back("Error on " + std::string(words.front()) +
                            ": unknown keyword (ignored).");
    } catch (const NumArgsError&) {
        messages_.push_back("Error on " + std::string(words.front()) +
                            ": invalid number of arguments.");
    } catch (const Exception& e) {
        messages_.push_back("Error on " + std::string(words.front()) + ": " + e.getWhat() + ".");
    }
    return true;
}

std::string StackReader::imagePath(const StackReaderContext& context, const std::string& name,
                                   bool mayBeAbsolute) const
{
    // From version 1.01 on, the name is always joined to the context's images path, even when it
    // is absolute. Older files keep an absolute name where allowed, and otherwise join it to the
    // stack's images path.
    if (isVersionAtLeast(1.01f)) return context.imagesPath + "/" + name;
    if (mayBeAbsolute && isAbsolutePath(name)) return name;
    return context.stack->getImagesPath() + "/" + name;
}

void StackReader::readSlice(const Words& words, StackReaderContext& context)
{
    // Cleared first so that a failing statement leaves no slice current, and the per-slice
    // statements that follow fail with ContextError instead of changing the previous slice.
    context.setSlice(nullptr);
    // Three words are a name and an image file. Four words are a name and the rows and columns of
    // a mosaic.
    if (words.size() != 3 && words.size() != 4) throw NumArgsError();
    auto slice = std::make_unique<StackSlice>();
    std::string pendingPath;
    if (words.size() == 3) {
        std::string path = imagePath(context, unescaped(words[2]), true);
        // A header already read for the same path is reused without reading the file again.
        const auto known = context.imageSources.find(path);
        if (known != context.imageSources.end())
            slice->setImageSource(known->second);
        else
            pendingPath = std::move(path);
    } else {
        const int rows = toInt(words[2]);
        const int cols = toInt(words[3]);
        // A mosaic needs at least one row and one column.
        if (rows < 1 || cols < 1) throw ArgValueError();
        slice->setImageSource(ImageSourceFileMosaic(rows, cols));
    }
    std::exception_ptr imageError;
    if (!pendingPath.empty() && !context.deferImages) {
        try {
            // Only a header that was read is kept: a failed one is tried again.
            ImageSourceFile source;
            source.setFilename(pendingPath);
            slice->setImageSource(source);
            context.imageSources.emplace(pendingPath, source);
        } catch (const FileError&) {
            // The slice is kept without its image; the error is reported once it is added.
            ++failed_;
            // The error is kept so the slice is still appended first. Rethrowing it then makes
            // readStatement add the message and a second count to failed_.
            imageError = std::current_exception();
        }
        // Cleared so the slice is not queued as well.
        pendingPath.clear();
    }
    StackSlice* added = slice.get();
    appendSlice(std::move(slice), unescaped(words[1]), context);
    if (imageError) std::rethrow_exception(imageError);
    // Without its image until the header is read; a slice whose read fails stays so.
    if (!pendingPath.empty()) context.addPendingImage(added, pendingPath, messages_.size());
}

void StackReader::readPendingImages(StackReaderContext& context)
{
    if (context.pendingImages.empty()) return;
    std::vector<std::exception_ptr> errors;
    // Each distinct path is read once. errors runs parallel to sources by file index and is null
    // where the read succeeded.
    const std::vector<ImageSourceFile> sources =
        ImageSourceFile::readFiles(context.pendingFiles, errors);
    std::vector<std::string> messages;
    std::size_t next = 0; // messages_ before this one are in messages
    for (const StackReaderContext::PendingImage& pending : context.pendingImages) {
        if (!errors[pending.file]) {
            // Only a header that was read is kept: a failed one is tried again.
            const ImageSourceFile& source = sources[pending.file];
            pending.slice->setImageSource(source);
            context.imageSources.emplace(context.pendingFiles[pending.file], source);
            continue;
        }
        // As when the statement fails: its image, and its file error.
        failed_ += 2;
        // The new list is built only at the first failure, so a batch without failures leaves
        // messages_ untouched.
        if (messages.empty()) messages.reserve(messages_.size() + context.pendingImages.size());
        // Moves the messages that came before the slice's statement. For example, with
        // pending.message 2, messages 0 and 1 go first and then this error. Two slices sharing a
        // failed file get one message each.
        while (next < pending.message)
            messages.push_back(std::move(messages_[next++]));
        try {
            std::rethrow_exception(errors[pending.file]);
        } catch (const FileError& e) {
            messages.push_back(fileErrorMessage(e));
        }
    }
    if (!messages.empty()) {
        // The messages after the last failure follow, and the merged list replaces messages_.
        while (next < messages_.size())
            messages.push_back(std::move(messages_[next++]));
        messages_ = std::move(messages);
    }
    // Clearing the queue keeps a later call, from readImage or from the end of read, from reading
    // these files again.
    context.clearPendingImages();
}

void StackReader::readVoxelMatrixSlice(const Words& words, StackReaderContext& context)
{
    // Cleared first for the same reason as in readSlice.
    context.setSlice(nullptr);
    // The words are the name, the matrix file and the plane.
    requireWords(words, 4);
    auto slice = std::make_unique<StackSlice>();
    std::exception_ptr imageError;
    try {
        ImageSourceVoxelMatrixPlane source;
        source.setFilename(imagePath(context, unescaped(words[2]), true));
        const int plane = toInt(words[3]);
        const Vector<int>& size = source.getSize();
        // The plane must lie in the third dimension: a size of [w, h, 10] allows planes 0 to 9,
        // and a size with fewer than three components is refused.
        if (plane < 0 || size.getSize() < 3 || plane >= size[2])
            throwError<RangeError>(voxelSliceWhere,
                                   formatMessage("Plane %d outside the voxel matrix", plane));
        source.setPlane(plane);
        slice->setImageSource(source);
    } catch (const Exception&) {
        // Any Exception here is counted once and rethrown after the slice is appended, so the
        // slice exists without a source.
        ++failed_;
        imageError = std::current_exception();
    }
    appendSlice(std::move(slice), unescaped(words[1]), context);
    if (imageError) std::rethrow_exception(imageError);
}

void StackReader::readImage(const Words& words, StackReaderContext& context)
{
    requireWords(words, 4);
    StackSlice& slice = require(context.slice);
    // What the slice's source is decides this statement's outcome.
    if (context.isSlicePending()) readPendingImages(context);
    const auto* mosaic = dynamic_cast<const ImageSourceFileMosaic*>(&slice.getImageSource());
    if (!mosaic) throw ContextError();
    const int row = toInt(words[1]);
    const int col = toInt(words[2]);
    // Rows and columns are 1-based in the file and made 0-based below. In a 2×3 mosaic, row 3 or
    // column 4 is refused.
    if (row < 1 || row > mosaic->getNumberOfRows() || col < 1 || col > mosaic->getNumberOfCols())
        throw ArgValueError();
    // Edits a copy, so a tile whose file fails leaves the slice's mosaic as it was.
    ImageSourceFileMosaic tiles(*mosaic);
    try {
        tiles.setFilename(row - 1, col - 1, imagePath(context, unescaped(words[3]), false));
    } catch (const Exception& e) {
        ++failed_;
        throw Exception(e);
    }
    slice.setImageSource(tiles);
}

void StackReader::readImagesPath(const Words& words, StackReaderContext& context)
{
    requireWords(words, 2);
    const std::string path = unescaped(words[1]);
    const bool absolute = isAbsolutePath(path);
    // From 1.01 on, only the context's path for reading images changes. Older versions change the
    // stack's own path and its absolute-path policy.
    if (isVersionAtLeast(1.01f)) {
        context.imagesPath = absolute ? path : getDirectory(context.stackFileName) + path;
    } else {
        Stack& stack = *context.stack;
        stack.setAbsoluteImagesPathPolicy(absolute);
        stack.setImagesPath(absolute ? path : stack.getImagesPath() + path);
    }
}

void StackReader::dispatch(const Words& words, StackReaderContext& context)
{
    namespace K = StackKeyword;
    Stack& stack = *context.stack;
    // The first word chooses the handler, and a keyword with no case below ends in KeywordError.
    const int id = getKeywordId(words.front());
    switch (id) {
    case K::Annotation:
        requireWords(words, 2);
        // With a slice current the annotation belongs to it; otherwise it belongs to the stack.
        if (context.slice)
            context.slice->setAnnotation(unescaped(words[1]));
        else
            stack.setAnnotation(unescaped(words[1]));
        return;
    case K::BeginCap:
        requireWords(words, 2);
        require(context.getModelProperties()).setBeginCapFlag(toBool(words[1]));
        return;
    case K::EndCap:
        requireWords(words, 2);
        require(context.getModelProperties()).setEndCapFlag(toBool(words[1]));
        return;
    case K::EcoRendering:
        requireWords(words, 2);
        require(context.getModelProperties()).setEcoRendering(toBool(words[1]));
        return;
    case K::Brilliancy: {
        requireWords(words, 2);
        ModelProperties& props = require(context.getModelProperties());
        props.setBrilliancy(toFloat(words[1]));
        return;
    }
    case K::Transparency: {
        requireWords(words, 2);
        ModelProperties& props = require(context.getModelProperties());
        props.setTransparency(toFloat(words[1]));
        return;
    }
    case K::Primitive: {
        requireWords(words, 2);
        ModelProperties& props = require(context.getModelProperties());
        props.setPrimitive(requireCode(ModelProperties::primitiveFromName(std::string(words[1])),
                                       Primitive::Unknown));
        return;
    }
    case K::RenderingMode: {
        requireWords(words, 2);
        ModelProperties& props = require(context.getModelProperties());
        props.setRenderingMode(requireCode(
            ModelProperties::renderingModeFromName(std::string(words[1])), RenderingMode::Unknown));
        return;
    }
    case K::Resampling: {
        requireWords(words, 3);
        ModelProperties& props = require(context.getModelProperties());
        const int width = toInt(words[1]);
        const int height = toInt(words[2]);
        // Both values must lie in 0 to maxResampling inclusive, so 1001 is refused.
        if (width < 0 || width > maxResampling || height < 0 || height > maxResampling)
            throw ArgValueError();
        props.setQuadMeshWidth(width);
        props.setQuadMeshHeight(height);
        return;
    }
    case K::Color:
        requireWords(words, 4);
        setColor(require(context.getItemProperties()), words);
        return;
    case K::FilledIn:
        requireWords(words, 2);
        require(context.getItemProperties()).setFilledIn(toBool(words[1]));
        return;
    case K::Hidden3D:
        requireWords(words, 2);
        // Inverted: the word true hides the item in 3D.
        require(context.getItemProperties()).setRenderingVisible(!toBool(words[1]));
        return;
    case K::PointSize: {
        requireWords(words, 2);
        ModelItemProperties& attrs = require(context.getItemProperties());
        attrs.setPointSize(toFloat(words[1]));
        return;
    }
    case K::Thickness: {
        requireWords(words, 2);
        ModelItemProperties& attrs = require(context.getItemProperties());
        attrs.setThickness(toFloat(words[1]));
        return;
    }
    case K::VertexSymbol: {
        requireWords(words, 2);
        ModelItemProperties& attrs = require(context.getItemProperties());
        attrs.setVertexSymbol(
            requireCode(ModelItemProperties::vertexSymbolFromName(std::string(words[1])),
                        VertexSymbol::Unknown));
        return;
    }
    case K::FileFormatVersion:
        requireWords(words, 2);
        // Applies to the statements after this one only.
        setVersion(toFloat(words[1]));
        return;
    case K::Image:
        readImage(words, context);
        return;
    case K::ImagesPath:
        readImagesPath(words, context);
        return;
    case K::AbsoluteImagesPathPolicy:
        requireWords(words, 2);
        stack.setAbsoluteImagesPathPolicy(toBool(words[1]));
        return;
    case K::LastSegmentedSlice:
        requireWords(words, 2);
        stack.setLastSegmentedSlice(unescaped(words[1]));
        return;
    case K::LastRegisteredSlice:
        requireWords(words, 2);
        stack.setLastRegisteredSlice(unescaped(words[1]));
        return;
    case K::LengthUnitScale: {
        requireWords(words, 2);
        LengthUnit unit = stack.getLengthUnit();
        unit.setScale(toInt(words[1]));
        stack.setLengthUnit(unit);
        return;
    }
    case K::Stack:
        requireWords(words, 2);
        stack.setName(unescaped(words[1]));
        return;
    case K::Model: {
        requireWords(words, 2);
        auto model = std::make_unique<Model>();
        model->setName(unescaped(words[1]));
        Model* added = model.get();
        // The stack takes the model, and making it current clears the slice and item.
        stack.addModel(model.release());
        context.setModel(added);
        return;
    }
    case K::ModelItem: {
        // Cleared first so that a failing statement leaves no item current, and vertex data that
        // follows fails with ContextError.
        context.setItem(nullptr);
        requireWords(words, 3);
        const int m = stack.getModelIndex(unescaped(words[1]));
        // Slices are found through the context's index, so the first slice of equal names is the
        // one used.
        const int s = context.sliceIndex(unescaped(words[2]));
        if (m < 0 || s < 0) throw ArgValueError();
        auto* item = new ModelItem;
        item->setModel(stack.getModel(m));
        item->setSlice(stack.getSlice(s));
        item->attach();
        context.setItem(item);
        return;
    }
    case K::ModelItemData:
        // Reached when the fast vertex path refused the statement. It needs at least one vertex
        // word.
        if (words.size() < 2) throw NumArgsError();
        setVertices(require(context.item), words);
        return;
    case K::PixAspect:
    case K::PixHeight:
    case K::PixWidth:
        requireWords(words, 2);
        // Zero or a negative value is refused for all three.
        setCalibration(context, id, toPositive(words[1]));
        return;
    case K::Pose: {
        requireWords(words, 2);
        auto* pose = new Pose;
        pose->setName(unescaped(words[1]));
        pose->setOwner(&stack);
        pose->attach();
        context.setPose(pose);
        return;
    }
    case K::PoseRotation: {
        requireWords(words, 4);
        Pose& pose = require(context.pose);
        pose.setRotationX(toInt(words[1]));
        pose.setRotationY(toInt(words[2]));
        pose.setRotationZ(toInt(words[3]));
        return;
    }
    case K::PoseShift: {
        requireWords(words, 3);
        Pose& pose = require(context.pose);
        pose.setShiftX(toInt(words[1]));
        pose.setShiftY(toInt(words[2]));
        return;
    }
    case K::PoseZoom:
        requireWords(words, 2);
        require(context.pose).setZoom(toInt(words[1]));
        return;
    case K::AmbientLight:
        requireWords(words, 2);
        require(context.pose).setAmbientLight(toInt(words[1]));
        return;
    case K::DiffuseLight:
        requireWords(words, 2);
        require(context.pose).setDiffuseLight(toInt(words[1]));
        return;
    case K::SpecularLight:
        requireWords(words, 2);
        require(context.pose).setSpecularLight(toInt(words[1]));
        return;
    case K::Position: {
        requireWords(words, 2);
        StackSlice& slice = require(context.slice);
        slice.setAbsolutePosition(toFloat(words[1]));
        return;
    }
    case K::RelPosition: {
        requireWords(words, 2);
        const float position = toFloat(words[1]);
        if (context.slice)
            context.slice->setRelativePosition(position);
        else
            stack.setSliceSpacing(position);
        return;
    }
    case K::Rotate: {
        requireWords(words, 2);
        StackSlice& slice = require(context.slice);
        // The transform is copied, changed and set back, so its other fields stay as they were.
        SliceTransform transform = slice.getTransform();
        transform.setAngle(toFloat(words[1]));
        slice.setTransform(transform);
        return;
    }
    case K::Shift: {
        requireWords(words, 3);
        StackSlice& slice = require(context.slice);
        SliceTransform transform = slice.getTransform();
        transform.setShiftX(toInt(words[1]));
        transform.setShiftY(toInt(words[2]));
        slice.setTransform(transform);
        return;
    }
    case K::Slice:
        readSlice(words, context);
        return;
    case K::StackSlice:
        readVoxelMatrixSlice(words, context);
        return;
    case K::SliceSize1:
    case K::SliceSize2:
        // Only a current slice and one argument are checked; nothing is set.
        require(context.slice);
        requireWords(words, 2);
        return;
    case K::StandardImage: {
        requireWords(words, 3);
        auto* image = new StandardImage;
        image->setName(unescaped(words[1]));
        image->setStack(&stack);
        // The stack takes the image. Making it current clears the slice, model, item and curve.
        stack.addStandardImage(image);
        context.setStandardImage(image);
        return;
    }
    case K::CalibrationCurve: {
        requireWords(words, 2);
        const std::string name = unescaped(words[1]);
        // Under a standard image with no slice, this creates that image's curve. Under a slice, it
        // links the slice to the stack's curve of that name. Creating a curve clears the standard
        // image, so a second curve statement right after fails with ContextError.
        if (context.standardImage && !context.slice) {
            auto* curve = new CalibrationCurve(context.standardImage);
            curve->name = name;
            context.standardImage->setCalibrationCurve(curve);
            context.setCalibrationCurve(curve);
        } else if (context.slice && !context.standardImage) {
            context.slice->setCalibrationCurve(stack.getCalibrationCurve(name));
        } else {
            throw ContextError();
        }
        return;
    }
    case K::Fit: {
        requireWords(words, 2);
        CalibrationCurve& curve = require(context.curve);
        // The names are matched exactly, case included.
        if (words[1] == "Linear")
            curve.fit = CalibrationFit::Linear;
        else if (words[1] == "Polynomial2")
            curve.fit = CalibrationFit::Polynomial2;
        else if (words[1] == "Polynomial3")
            curve.fit = CalibrationFit::Polynomial3;
        else
            throw ValueError();
        return;
    }
    case K::Sample: {
        requireWords(words, 2);
        CalibrationCurve& curve = require(context.curve);
        auto* sample = new CalibrationSample;
        sample->name = unescaped(words[1]);
        // The curve stays current after setSample, so several samples can follow one curve.
        curve.addSample(sample);
        context.setSample(sample);
        return;
    }
    case K::SampleCoords: {
        requireWords(words, 5);
        CalibrationSample& sample = require(context.sample);
        Vector<int> min(2);
        Vector<int> max(2);
        // The order is min x, min y, max x, max y.
        min[0] = toInt(words[1]);
        min[1] = toInt(words[2]);
        max[0] = toInt(words[3]);
        max[1] = toInt(words[4]);
        sample.region = BoundingBox<int>(min, max);
        return;
    }
    case K::SampleValue: {
        requireWords(words, 2);
        CalibrationSample& sample = require(context.sample);
        sample.value = toDouble(words[1]);
        return;
    }
    default:
        throw KeywordError();
    }
}

} // namespace voxira
