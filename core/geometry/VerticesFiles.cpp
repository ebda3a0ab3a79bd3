/*
 * Reads and writes the vertex-list section of a shape file through ShapeFileReader and
 * ShapeFileWriter. read() parses the header, dimension and count, and buffers all coordinates. It
 * then builds a new server and index list and installs them last. write() checks the list with
 * requireWritable, then emits the type code, dimension, count and each vertex in list order, the
 * same order read() takes them back.
 */
#include <memory>
#include <numeric>
#include <vector>

#include "core/geometry/ShapeFileReader.h"
#include "core/geometry/ShapeFileWriter.h"
#include "core/geometry/Vertices.h"

namespace voxira {

namespace {
const char* const verticesReadWhere = "int Vertices<T>::read(istream&)";
const char* const writeWhere = "void Vertices<T>::write(ostream&) const";
} // namespace

template <class T> int Vertices<T>::read(std::istream& is)
{
    ShapeFileReader reader(is, verticesReadWhere);
    const int code = reader.readHeader();
    const int d = reader.readDimension();
    const int n = reader.readCount();
    reader.requireRoom(n, d);
    reader.requireMemory(n, ShapeFileReader::vertexBytes);

    // Everything is read before the list changes, so a malformed section leaves it as it was.
    std::vector<T> values;
    // Counted in long long, so n times d cannot overflow int before the loop.
    const long long count = static_cast<long long>(n) * d;
    for (long long i = 0; i < count; ++i)
        values.push_back(reader.template readValue<T>());

    // The unique_ptr frees the new server if anything throws before setServer is reached.
    auto server = std::make_unique<VertexServer<T>>(d, n, 0, 0);
    for (int i = 0; i < n; ++i) {
        Vector<T>& v = server->vertex(i);
        for (int k = 0; k < d; ++k)
            v[k] = values[static_cast<std::size_t>(i) * d + k];
    }
    std::vector<int> indices(n);
    std::iota(indices.begin(), indices.end(), 0);
    this->setServer(server.release());
    indices_.swap(indices);
    return code;
}

template <class T> void Vertices<T>::requireWritable(const char* where) const
{
    const int d = this->dimension();
    const int n = size();
    const VertexServer<T>* server = this->server();
    // An empty list passes without a server, since the loop below never runs.
    if (n > 0 && !server) throwError<UsageError>(where, "Vertex list has no vertex server");
    for (int p = 0; p < n; ++p) {
        if (indices_[p] >= server->size())
            throwError<UsageError>(where, "Vertex index beyond the server's size");
        // Extra coordinates are allowed; only a vertex shorter than the dimension is refused.
        if (vertex(p).getSize() < d)
            throwError<SizeError>(where, "Vertex with fewer coordinates than the space dimension");
    }
}

template <class T> void Vertices<T>::write(std::ostream& os) const
{
    const int d = this->dimension();
    const int n = size();
    // A list that breaks the store's rules is refused before anything is written.
    requireWritable(writeWhere);

    ShapeFileWriter writer(os, writeWhere);
    writer.writeHeader(this->type());
    writer.writeHeader(d);
    writer.writeHeader(n);
    for (int p = 0; p < n; ++p)
        writer.writeVertex(vertex(p), d);
    writer.finish();
}

#define VOXIRA_INSTANTIATE_VERTICES_FILES(T)                                                       \
    template int Vertices<T>::read(std::istream&);                                                 \
    template void Vertices<T>::write(std::ostream&) const;                                         \
    template void Vertices<T>::requireWritable(const char*) const;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_VERTICES_FILES)
#undef VOXIRA_INSTANTIATE_VERTICES_FILES

} // namespace voxira
