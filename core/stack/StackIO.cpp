#include "core/stack/StackIO.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "core/foundation/Paths.h"

namespace voxira {

namespace {

// Every id with its names, the canonical one first; older names are read only.
struct KeywordNames {
    std::array<std::string_view, 3> names;
};

constexpr std::array<KeywordNames, StackIO::unknownKeyword> keywordTable = {{
    {{"Annotation"}},
    {{"BeginCap"}},
    {{"BRILLIANCY"}},
    {{"CALIBRATIONCURVE"}},
    {{"COLOR", "T5NCOLOR"}},
    {{"ECORENDERING"}},
    {{"EndCap"}},
    {{"FileFormatVersion"}},
    {{"FILLEDIN", "T5NFILLEDIN"}},
    {{"FIT"}},
    {{"HIDDEN3D", "T5NHIDDEN3D"}},
    {{"IMAGE"}},
    {{"ImagesPath", "IMAGESPATH", "IMAGESDIR"}},
    {{"AbsoluteImagesPathPolicy"}},
    {{"LASTSEGMENTEDSLICE"}},
    {{"LASTREGISTEREDSLICE"}},
    {{"LengthUnitScale"}},
    {{"MODEL", "T5NCLASS"}},
    {{"MODELITEM", "T5NITEM"}},
    {{"MODELITEMDATA", "T5NDATA"}},
    {{"PIXASPECT", "ASPRATIO", "ASPECT"}},
    {{"PIXHEIGHT"}},
    {{"PIXWIDTH"}},
    {{"POINTSIZE", "T5NRADIUS"}},
    {{"POSE"}},
    {{"POSEROTATION"}},
    {{"POSESHIFT"}},
    {{"POSEZOOM"}},
    {{"AMBIENTLIGHT"}},
    {{"DIFFUSELIGHT"}},
    {{"SPECULARLIGHT"}},
    {{"POSITION", "DEPTH"}},
    {{"PRIMITIVE", "T5NPRIMITIVE"}},
    {{"RELPOSITION", "RELDEPTH"}},
    {{"RENDERINGMODE"}},
    {{"RESAMPLING"}},
    {{"ROTATE"}},
    {{"SAMPLE"}},
    {{"SAMPLECOORDS"}},
    {{"SAMPLEVALUE"}},
    {{"SHIFT"}},
    {{"SLICE"}},
    {{"SliceSize1"}},
    {{"SliceSize2"}},
    {{"STACK"}},
    {{"StackSlice"}},
    {{"STANDARDIMAGE"}},
    {{"THICKNESS", "T5NTHICKNESS"}},
    {{"TRANSPARENCY"}},
    {{"VERTEXSYMBOL"}},
}};

// The escapes, each "__" + two letters + "__", and the character each stands for. The blank
// is only escaped where the format would lose it.
struct Escape {
    char character;
    const char* code;
};

constexpr std::array<Escape, 8> escapes = {{
    {';', "SC"},
    {'\n', "NL"},
    {'"', "DQ"},
    {'#', "HS"},
    {'\t', "TB"},
    {'\r', "CR"},
    {' ', "SP"},
    {'_', "US"},
}};

constexpr std::size_t escapeLength = 6;

// The escape that starts at `at`, or null.
const Escape* escapeAt(std::string_view text, std::size_t at)
{
    if (text.size() - at < escapeLength || text[at] != '_' || text[at + 1] != '_' ||
        text[at + 4] != '_' || text[at + 5] != '_')
        return nullptr;
    for (const Escape& e : escapes)
        if (text[at + 2] == e.code[0] && text[at + 3] == e.code[1]) return &e;
    return nullptr;
}

const char* codeOf(char c)
{
    for (const Escape& e : escapes)
        if (e.character == c && c != ' ' && c != '_') return e.code;
    return nullptr;
}

} // namespace

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty()) return;
    std::size_t at = text.find(from);
    while (at != std::string::npos) {
        text.replace(at, from.size(), to);
        at = text.find(from, at + to.size());
    }
}

StackIO::~StackIO() = default;

bool StackIO::isVersionAtLeast(float v) const
{
    return static_cast<double>(version_) + 0.00001 >= static_cast<double>(v);
}

std::string StackIO::getKeyword(int id)
{
    return std::string(keywordTable[static_cast<std::size_t>(id)].names[0]);
}

int StackIO::getKeywordId(std::string_view word)
{
    // Every statement of a file is looked up: the names are hashed once. A name listed under
    // two ids keeps the first.
    static const std::unordered_map<std::string_view, int> ids = [] {
        std::unordered_map<std::string_view, int> map;
        for (std::size_t id = 0; id < keywordTable.size(); ++id)
            for (std::string_view name : keywordTable[id].names)
                if (!name.empty()) map.emplace(name, static_cast<int>(id));
        return map;
    }();
    const auto found = ids.find(word);
    return found != ids.end() ? found->second : unknownKeyword;
}

std::string StackIO::absoluteFileName(const std::string& fileName)
{
    std::string name = fileName;
    if (isRelativePath(name)) {
        std::error_code ec;
        const std::string cwd = std::filesystem::current_path(ec).string();
        if (!ec) name = cwd + "/" + name;
    }
    return normalizePath(getDirectory(name)) + getFileName(name);
}

std::string StackIO::escape(const std::string& text)
{
    // Built from the end, so that an underscore can be tested against what follows it in
    // the escaped text: it is escaped exactly when an escape would start there.
    std::string reversed;
    reversed.reserve(text.size() + 8);
    const auto prepend = [&reversed](std::string_view piece) {
        for (auto it = piece.rbegin(); it != piece.rend(); ++it)
            reversed += *it;
    };
    for (std::size_t i = text.size(); i-- > 0;) {
        const char c = text[i];
        if (const char* code = codeOf(c)) {
            prepend(std::string("__") + code + "__");
        } else if (c == ' ') {
            const bool lost = i == 0 || i + 1 == text.size() || text[i - 1] == ' ';
            prepend(lost ? "__SP__" : " ");
        } else if (c == '_') {
            // The escaped text from here on would read "_" followed by the reversed tail.
            std::string head = "_";
            for (std::size_t k = 0; k + 1 < escapeLength && k < reversed.size(); ++k)
                head += reversed[reversed.size() - 1 - k];
            prepend(escapeAt(head, 0) ? "__US__" : "_");
        } else {
            reversed += c;
        }
    }
    return std::string(reversed.rbegin(), reversed.rend());
}

std::string StackIO::unescape(const std::string& text)
{
    if (text.find("__") == std::string::npos) return text;
    std::string plain;
    plain.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (const Escape* e = escapeAt(text, i)) {
            plain += e->character;
            i += escapeLength;
        } else {
            plain += text[i++];
        }
    }
    return plain;
}

} // namespace voxira
