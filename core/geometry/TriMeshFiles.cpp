#include <istream>
#include <ostream>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/geometry/ShapeFileReader.h"
#include "core/geometry/ShapeFileWriter.h"
#include "core/geometry/TriMesh.h"

namespace voxira {

namespace {
const char* const readWhere = "int TriMesh<T>::read(istream&)";
const char* const writeWhere = "void TriMesh<T>::write(ostream&) const";
const char* const stlWhere = "void TriMesh<T>::writeAsciiSTL(ostream&) const";
} // namespace

template <class T> int TriMesh<T>::read(std::istream& is)
{
    // The section is read into a new mesh, which replaces this one only when all of it was
    // read, so a malformed section leaves the mesh as it was.
    TriMesh fresh;
    int code = 0;
    try {
        code = fresh.Vertices<T>::read(is);
    } catch (FileFormatError& e) {
        e.setWhere(readWhere);
        throw;
    }
    const int n = fresh.size();
    const int d = fresh.dimension();

    ShapeFileReader reader(is, readWhere);
    // Per vertex the mesh adds its normal and its incidence list to the vertex list's storage.
    reader.requireMemory(n, 2 * ShapeFileReader::vertexBytes);
    const int m = reader.readCount();
    reader.requireRoom(m, 3);
    reader.requireMemory(m, ShapeFileReader::triangleBytes);
    // Grown as the numbers arrive: the count of a stream of unknown length is not checked.
    std::vector<unsigned int> numbers;
    for (long long c = 0; c < 3LL * m; ++c)
        numbers.push_back(static_cast<unsigned int>(reader.readIndex(n)));
    fresh.resizeLists(n);
    fresh.takeTriangles(numbers, readWhere);

    if (reader.readCount() == 0) {
        fresh.computeNormals();
    } else {
        reader.requireRoom(n, d);
        std::vector<T> values;
        const long long count = static_cast<long long>(n) * d;
        for (long long i = 0; i < count; ++i)
            values.push_back(reader.template readValue<T>());
        Vertices<T> normals(d, n, 0, 0);
        for (int i = 0; i < n; ++i) {
            Vector<T>& v = normals.vertex(i);
            for (int k = 0; k < d; ++k)
                v[k] = values[static_cast<std::size_t>(i) * d + k];
            // Unit length whatever the file says; a zero normal stays zero.
            v.normalize();
        }
        fresh.normals_ = normals;
    }

    Vertices<T>::copy(fresh);
    corners_.swap(fresh.corners_);
    normals_ = fresh.normals_;
    incidenceStart_.swap(fresh.incidenceStart_);
    incident_.swap(fresh.incident_);
    listsExact_ = fresh.listsExact_;
    return code;
}

template <class T> void TriMesh<T>::write(std::ostream& os) const
{
    const int d = this->dimension();
    const int n = this->size();
    // A mesh that would give a file its own reader refuses is not written at all.
    this->requireWritable(writeWhere);
    requireTriangles(writeWhere);
    const bool withNormals = normals_.size() > 0;
    if (withNormals) {
        if (normals_.size() < n) throwError<UsageError>(writeWhere, "Fewer normals than vertices");
        for (int i = 0; i < n; ++i)
            if (normals_.vertex(i).getSize() < d)
                throwError<SizeError>(writeWhere,
                                      "Normal with fewer coordinates than the space dimension");
    }

    ShapeFileWriter writer(os, writeWhere);
    writer.writeHeader(this->type());
    writer.writeHeader(d);
    writer.writeHeader(n);
    for (int i = 0; i < n; ++i)
        writer.writeTerminatedVertex(this->vertex(i), d);
    writer.writeHeader(nTriangles());
    for (int t = 0; t < nTriangles(); ++t)
        writer.writeVertex(corners(t), 3);
    writer.writeHeader(withNormals ? 1 : 0);
    if (withNormals)
        for (int i = 0; i < n; ++i)
            writer.writeTerminatedVertex(normals_.vertex(i), d);
    writer.finish();
}

template <class T> void TriMesh<T>::writeAsciiSTL(std::ostream& os) const
{
    this->requireWritable(stlWhere);
    requireTriangles(stlWhere);

    ShapeFileWriter writer(os, stlWhere);
    writer.writeLine("solid " + this->name());
    Triangle<T> view = makeView();
    const int m = nTriangles();
    for (int t = 0; t < m; ++t) {
        pointAt(view, corners(t));
        // Facets carry their own unit normal, not the vertex normals; a degenerate facet 0 0 0.
        writer.writeLabelledVertex("  facet normal", view.normal(true), 3);
        writer.writeLine("    outer loop");
        for (int q = 0; q < 3; ++q)
            writer.writeLabelledVertex("      vertex", view.vertex(q), 3);
        writer.writeLine("    endloop");
        writer.writeLine("  endfacet");
    }
    writer.writeLine("endsolid " + this->name());
    writer.finish();
}

#define VOXIRA_INSTANTIATE_TRI_MESH_FILES(T)                                                       \
    template int TriMesh<T>::read(std::istream&);                                                  \
    template void TriMesh<T>::write(std::ostream&) const;                                          \
    template void TriMesh<T>::writeAsciiSTL(std::ostream&) const;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_TRI_MESH_FILES)
#undef VOXIRA_INSTANTIATE_TRI_MESH_FILES

} // namespace voxira
