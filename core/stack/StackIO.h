#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/foundation/ProgressSubject.h"

namespace voxira {

// Replaces every occurrence of `from` in `text`, scanning left to right and resuming after
// each inserted text. An empty `from` changes nothing.
void replaceAll(std::string& text, const std::string& from, const std::string& to);

// The ids of the keyword table.
namespace StackKeyword {
enum Id : int {
    Annotation,
    BeginCap,
    Brilliancy,
    CalibrationCurve,
    Color,
    EcoRendering,
    EndCap,
    FileFormatVersion,
    FilledIn,
    Fit,
    Hidden3D,
    Image,
    ImagesPath,
    AbsoluteImagesPathPolicy,
    LastSegmentedSlice,
    LastRegisteredSlice,
    LengthUnitScale,
    Model,
    ModelItem,
    ModelItemData,
    PixAspect,
    PixHeight,
    PixWidth,
    PointSize,
    Pose,
    PoseRotation,
    PoseShift,
    PoseZoom,
    AmbientLight,
    DiffuseLight,
    SpecularLight,
    Position,
    Primitive,
    RelPosition,
    RenderingMode,
    Resampling,
    Rotate,
    Sample,
    SampleCoords,
    SampleValue,
    Shift,
    Slice,
    SliceSize1,
    SliceSize2,
    Stack,
    StackSlice,
    StandardImage,
    Thickness,
    Transparency,
    VertexSymbol,
    Unknown
};
} // namespace StackKeyword

// The common base of the stack file reader and writer: the keyword table, the escapes of
// texts, the file format version and the messages and failure count of the last read.
class StackIO : public ProgressSubject {
public:
    // The id of a word that names no keyword.
    static constexpr int unknownKeyword = StackKeyword::Unknown;

    // No messages, failure count 0, version 1.03.
    StackIO() = default;
    ~StackIO() override;

    const std::vector<std::string>& getMessages() const { return messages_; }
    // The failure count of the last read; nonzero when an image could not be used.
    int hasFailed() const { return failed_; }
    float getVersion() const { return version_; }
    void setVersion(float version) { version_ = version; }
    // version + 0.00001 >= v, in double precision.
    bool isVersionAtLeast(float v) const;

    // The canonical name of an id from 0 to 49.
    static std::string getKeyword(int id);
    // The id one of whose names equals the word exactly; unknownKeyword for any other word.
    static int getKeywordId(std::string_view word);

    // The text with every character the format cannot carry inside one quoted word replaced
    // by its escape: ";" "__SC__", line feed "__NL__", double quote "__DQ__", "#" "__HS__",
    // tab "__TB__", carriage return "__CR__", a blank at either end or after another blank
    // "__SP__", and "__US__" for an underscore that would otherwise start an escape. A text
    // without such characters comes back unchanged.
    static std::string escape(const std::string& text);
    // Undoes escape() in one left-to-right scan; other text is kept as it is.
    static std::string unescape(const std::string& text);

    // The name made absolute against the working directory, its directory normalised.
    static std::string absoluteFileName(const std::string& fileName);

protected:
    std::vector<std::string> messages_;
    int failed_ = 0;
    float version_ = 1.03f;
};

} // namespace voxira
