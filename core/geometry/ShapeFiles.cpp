#include "core/geometry/Shape.h"

#include <ext/stdio_filebuf.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <system_error>

#include "core/foundation/Exception.h"
#include "core/foundation/Paths.h"
#include "core/foundation/ReplacementFile.h"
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

// The file-name extension of each type code.
const char* const extensions[] = {"cv", "cv", "cs", "cs", "qm", "qm", "vx", "vs", "tm"};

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

} // namespace

template <class T> Shape<T>* Shape<T>::loadFile(const std::string& fileName)
{
    int type = 0;
    {
        std::ifstream in(fileName);
        if (!in)
            throwFileError<FileReadError>(loadFileWhere, fileName, "Cannot open file for reading");
        char marker = 0;
        in >> marker;
        if (!in || marker != '#')
            throwFileError<FileFormatError>(loadFileWhere, fileName,
                                            "Invalid shape description format");
        long long code = -1;
        in >> code;
        if (!in || code < 0 || code > 8)
            throwFileError<FileFormatError>(loadFileWhere, fileName, "Unknown shape type");
        type = static_cast<int>(code);
    }
    std::unique_ptr<Shape<T>> shape(newShapeOfType<T>(type));
    shape->load(fileName);
    shape->setName(getBaseName(fileName));
    return shape.release();
}

template <class T> void Shape<T>::load(const std::string& fileName)
{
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
    if (code >= 0 && code <= 8 && getExtension(fileName) != extensions[code]) {
        path += '.';
        path += extensions[code];
    }
    std::error_code ec;
    if (!overwrite && std::filesystem::exists(path, ec))
        throwFileError<FileWriteError>(saveWhere, path, "File already exists");
    ReplacementFile replacement(path);
    if (!replacement.isOpen())
        throwFileError<FileWriteError>(saveWhere, path, "Cannot open file for writing");

    bool written = false;
    {
        __gnu_cxx::stdio_filebuf<char> buffer(replacement.getDescriptor(), std::ios::out);
        if (buffer.is_open()) replacement.release(); // closed by the buffer
        std::ostream out(&buffer);
        try {
            write(out);
        } catch (FileError& e) {
            if (e.getFileName().empty()) e.setFileName(path);
            throw;
        }
        out.flush();
        written = out.good() && replacement.sync();
        written = buffer.close() != nullptr && written;
    }
    if (!written || !replacement.commit())
        throwFileError<FileWriteError>(saveWhere, path, "Cannot write file");
}

template <class T> void ShapeSet<T>::save(const std::string& directory, bool overwrite) const
{
    const std::string separator = !directory.empty() && directory.back() == '/' ? "" : "/";
    const std::string prefix = directory + separator + safeFileComponent(name()) + "-";
    for (int i = 0; i < size(); ++i)
        if (const Shape<T>* shape = at(i))
            shape->save(prefix + safeFileComponent(shape->name()), overwrite);
}

#define VOXIRA_INSTANTIATE_SHAPE_FILES(T)                                                          \
    template Shape<T>* Shape<T>::loadFile(const std::string&);                                     \
    template void Shape<T>::load(const std::string&);                                              \
    template void Shape<T>::save(const std::string&, bool) const;                                  \
    template void ShapeSet<T>::save(const std::string&, bool) const;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_SHAPE_FILES)
#undef VOXIRA_INSTANTIATE_SHAPE_FILES

} // namespace voxira
