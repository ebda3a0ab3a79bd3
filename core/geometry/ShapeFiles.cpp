/*
 * Loads, saves and compares shapes as files. loadFile opens the file once to read the "#" type
 * code, builds the matching concrete shape, and lets that shape's load open the file again and
 * parse it with its own read. save adds the type's extension and hands the shape's write to
 * writeReplacing. saveDeformations writes a tab-separated table of each vertex and its
 * displacement towards another shape, deformationCurves turns the same pairs into two-vertex
 * curves, and ShapeSet::save saves each shape under a prefixed name. Vertex pairs are matched by
 * their place in each shape's iteration order.
 */
#include "core/geometry/Shape.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <system_error>
#include <type_traits>

#include "core/foundation/Exception.h"
#include "core/foundation/Paths.h"
#include "core/foundation/ReplacementWrite.h"
#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/Curve.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/ShapeFileReader.h"
#include "core/geometry/TriMesh.h"
#include "core/geometry/VertexStack.h"
#include "core/geometry/Vertices.h"

namespace voxira {

namespace {

const char* const loadFileWhere = "Shape<T>* Shape<T>::loadFile(const string&)";
const char* const loadWhere = "Shape<T>::load(const string&)";
const char* const saveWhere = "void Shape::save(const string&,const bool) const";
const char* const saveDeformationsWhere =
    "void Shape<T>::saveDeformations(const Shape&,const string&) const";
const char* const deformationCurvesWhere =
    "void Shape<T>::saveDeformations(const Shape<T>&,const string&) const";

// The file-name extension of each type code.
const char* const extensions[] = {"cv", "cv", "cs", "cs", "qm", "qm", "vx", "vs", "tm"};

// The codes come in pairs that share a class; loadFile lets only 0 to 8 through, so the default
// case is code 8.
template <class T> Shape<T>* newShapeOfType(int type)
{
    switch (type) {
    case 0:
    case 1:
        return new Curve<T>();
    case 2:
    case 3:
        return new CurveStack<T>();
    case 4:
    case 5:
        return new QuadMesh<T>();
    case 6:
        return new Vertices<T>();
    case 7:
        return new VertexStack<T>();
    default:
        return new TriMesh<T>();
    }
}

// A pipe or device is refused before it is opened: opening a pipe waits for a writer.
void requireOrdinaryFile(const std::string& fileName, const char* where)
{
    if (isSpecialFile(fileName))
        throwFileError<FileReadError>(where, fileName, "Not a regular file");
}

// Whether anything is found at the path, also a file that cannot be read.
bool pathExists(const std::string& path)
{
    // The error_code overload returns false instead of throwing when the path cannot be checked.
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

template <class T>
void checkDeformationPair(const Shape<T>& from, const Shape<T>& to, const char* where)
{
    // Both the dimension and the vertex count must agree, because vertices are paired by their
    // place in iteration order.
    if (from.dimension() != to.dimension() || from.size() != to.size())
        throwError<SizeError>(where, "Space or size mismatch between shapes");
}

// to - from in the element type; exact for int, whose difference may not fit an int.
template <class T> auto difference(T to, T from)
{
    // For int, to = 2000000000 and from = -2000000000 give 4000000000 as a long long, which would
    // overflow an int.
    if constexpr (std::is_same_v<T, int>)
        return static_cast<long long>(to) - from;
    else
        return static_cast<T>(to - from);
}

// A value and its tab, as coordinates are written: float as double.
template <class V> void writeDeformationValue(std::ostream& out, V x)
{
    if constexpr (std::is_same_v<V, float>)
        out << static_cast<double>(x) << '\t';
    else
        out << x << '\t';
}

} // namespace

template <class T> Shape<T>* Shape<T>::loadFile(const std::string& fileName)
{
    int type = 0;
    {
        // The block closes this stream before shape->load opens the same file again.
        requireOrdinaryFile(fileName, loadFileWhere);
        std::ifstream in(fileName);
        if (!in)
            throwFileError<FileReadError>(loadFileWhere, fileName, "Cannot open file for reading");
        char marker = 0;
        in >> marker;
        if (!in || marker != '#')
            throwFileError<FileFormatError>(loadFileWhere, fileName,
                                            "Invalid shape description format");
        // Reading into long long lets a large code fail the range test below rather than be
        // narrowed to an int first.
        long long code = -1;
        in >> code;
        if (!in || code < 0 || code > 8)
            throwFileError<FileFormatError>(loadFileWhere, fileName, "Unknown shape type");
        type = static_cast<int>(code);
    }
    // The unique_ptr deletes the new shape if load or setName throws; release hands it to the
    // caller only on success.
    std::unique_ptr<Shape<T>> shape(newShapeOfType<T>(type));
    shape->load(fileName);
    shape->setName(getBaseName(fileName));
    return shape.release();
}

template <class T> void Shape<T>::load(const std::string& fileName)
{
    requireOrdinaryFile(fileName, loadWhere);
    std::ifstream in(fileName);
    if (!in) throwFileError<FileReadError>(loadWhere, fileName, "Cannot open file for reading");
    try {
        read(in);
    } catch (FileError& e) {
        if (e.getFileName().empty()) e.setFileName(fileName);
        throw;
    }
}

template <class T> void Shape<T>::save(const std::string& fileName, bool overwrite) const
{
    std::string path = fileName;
    const int code = type();
    // The extension is added only when it is missing: a vertex set (code 6) saved as "points" goes
    // to "points.vx", and "points.vx" stays as it is; a code outside 0 to 8 leaves the name
    // unchanged.
    if (code >= 0 && code <= 8 && getExtension(fileName) != extensions[code]) {
        path += '.';
        path += extensions[code];
    }
    // The existence test uses the final path, extension included.
    if (!overwrite && pathExists(path))
        throwFileError<FileWriteError>(saveWhere, path, "File already exists");
    writeReplacing(path, saveWhere, [this](std::ostream& out) { write(out); });
}

template <class T>
void Shape<T>::saveDeformations(const Shape& other, const std::string& fileName,
                                bool overwrite) const
{
    checkDeformationPair(*this, other, saveDeformationsWhere);
    // Unlike save, the file name is used exactly as given.
    if (!overwrite && pathExists(fileName))
        throwError<FileWriteError>(saveDeformationsWhere, "File " + fileName + " already exists");
    writeReplacing(fileName, saveDeformationsWhere, [&](std::ostream& out) {
        // Each line holds d source coordinates and then d differences, each followed by a tab:
        // with d = 2, from (1, 2) and to (4, 6) the line is 1, 2, 3, 4, each ending in a tab.
        const int d = dimension();
        ConstVertexIterator<T> w(other);
        // The loop stops when either shape runs out, and checkDeformationPair has already made
        // their sizes equal.
        for (ConstVertexIterator<T> v(*this); *v && *w; v++, w++) {
            const Vector<T>& from = **v;
            const Vector<T>& to = **w;
            for (int k = 0; k < d; ++k)
                writeDeformationValue(out, from[k]);
            for (int k = 0; k < d; ++k)
                writeDeformationValue(out, difference(to[k], from[k]));
            out << '\n';
        }
    });
}

template <class T> CurveStack<T> Shape<T>::deformationCurves(const Shape& other) const
{
    checkDeformationPair(*this, other, deformationCurvesWhere);
    const int n = size();
    CurveStack<T> curves(dimension(), n, 2, 0, 0, true);
    ConstVertexIterator<T> w(other);
    ConstVertexIterator<T> v(*this);
    // Curve i gets vertex i of this shape as its first vertex and vertex i of other as its second;
    // i < n keeps the index inside the stack.
    for (int i = 0; i < n && *v && *w; ++i, v++, w++) {
        Curve<T>& curve = curves.getCurve(i);
        curve.vertex(0) = **v;
        curve.vertex(1) = **w;
    }
    return curves;
}

template <class T> void ShapeSet<T>::save(const std::string& directory, bool overwrite) const
{
    // A slash is added only when the directory lacks one: directory "out", set "s" and shape "a"
    // give "out/s-a", to which save then adds the type's extension.
    const std::string separator = !directory.empty() && directory.back() == '/' ? "" : "/";
    const std::string prefix = directory + separator + safeFileComponent(name()) + "-";
    // Null entries of the set are skipped, and each shape keeps its own extension.
    for (int i = 0; i < size(); ++i)
        if (const Shape<T>* shape = at(i))
            shape->save(prefix + safeFileComponent(shape->name()), overwrite);
}

#define VOXIRA_INSTANTIATE_SHAPE_FILES(T)                                                          \
    template Shape<T>* Shape<T>::loadFile(const std::string&);                                     \
    template void Shape<T>::load(const std::string&);                                              \
    template void Shape<T>::save(const std::string&, bool) const;                                  \
    template void Shape<T>::saveDeformations(const Shape<T>&, const std::string&, bool) const;     \
    template CurveStack<T> Shape<T>::deformationCurves(const Shape<T>&) const;                     \
    template void ShapeSet<T>::save(const std::string&, bool) const;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_SHAPE_FILES)
#undef VOXIRA_INSTANTIATE_SHAPE_FILES

} // namespace voxira
