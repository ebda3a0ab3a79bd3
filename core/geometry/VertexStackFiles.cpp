/*
 * Reads, writes and prints the stack's file section. read takes the type code, the dimension and
 * the layer count, then each layer's count and coordinates. It buffers everything, builds one
 * server whose vertices are numbered layer by layer, and swaps the new layers in only at the end.
 * write first checks every layer against its server, then emits the header and each layer's count
 * and vertices.
 */
#include <climits>
#include <memory>
#include <ostream>
#include <vector>

#include "core/geometry/ShapeFileReader.h"
#include "core/geometry/ShapeFileWriter.h"
#include "core/geometry/VertexStack.h"

namespace voxira {

namespace {
// The where texts of errors raised by read and write.
const char* const readWhere = "int VertexStack<T>::read(istream&)";
const char* const checkWhere = "void VertexStack<T>::write(ostream&) const";
} // namespace

template <class T> int VertexStack<T>::read(std::istream& is)
{
    ShapeFileReader reader(is, readWhere);
    const int code = reader.readHeader();
    const int d = reader.readDimension();
    const int h = reader.readCount();
    reader.requireMemory(h, ShapeFileReader::layerBytes);

    // Everything is read before the stack changes; storage grows only with what was read, so
    // a large count in a short section allocates nothing.
    std::vector<int> counts;
    std::vector<T> values;
    long long total = 0;
    for (int i = 0; i < h; ++i) {
        const int n = reader.readCount();
        reader.requireRoom(n, d);
        reader.requireMemory(n, ShapeFileReader::vertexBytes);
        // The total is kept in long long: two layers of 2e9 vertices give 4e9 > INT_MAX and are
        // refused before their coordinates are read.
        total += n;
        if (total > INT_MAX)
            throwError<FileFormatError>(readWhere, "Shape header counts exceed the file contents");
        // n * d in long long, so the product cannot wrap in int.
        const long long count = static_cast<long long>(n) * d;
        for (long long k = 0; k < count; ++k)
            values.push_back(reader.template readValue<T>());
        counts.push_back(n);
    }

    // Capacity and growth of 0 take the total.
    auto server = std::make_unique<VertexServer<T>>(d, static_cast<int>(total), 0, 0);
    for (int c = 0; c < static_cast<int>(total); ++c) {
        Vector<T>& v = server->vertex(c);
        for (int k = 0; k < d; ++k)
            v[k] = values[static_cast<std::size_t>(c) * d + k];
    }
    std::vector<std::unique_ptr<Vertices<T>>> layers;
    int c = 0;
    // Numbering runs on across layers: counts 2 and 3 give 0, 1 and 2, 3, 4.
    for (int n : counts) {
        std::unique_ptr<Vertices<T>> layer(newLayer());
        layer->resize(n, false);
        for (int e = 0; e < n; ++e)
            layer->setIndex(e, c++);
        layers.push_back(std::move(layer));
    }

    // Nothing below can fail.
    VertexServer<T>* s = server.release();
    this->setServer(s);
    for (const auto& layer : layers)
        layer->setServer(s);
    // The old layers are freed when the local vector is destroyed.
    layers_.swap(layers);
    // The code read is returned as read, not compared with type().
    return code;
}

template <class T> void VertexStack<T>::write(std::ostream& os) const
{
    // The server's dimension, else the first layer's.
    const int d = dimension();
    // A stack that breaks the store's rules is refused before anything is written.
    for (const auto& layer : layers_) {
        const VertexServer<T>* server = layer->server();
        for (int e = 0; e < layer->size(); ++e) {
            // Tested only when a layer has a vertex, so an empty layer without a server passes.
            if (!server) throwError<UsageError>(checkWhere, "Layer has no vertex server");
            if (layer->index(e) >= server->size())
                throwError<UsageError>(checkWhere, "Vertex index beyond the server's size");
            // A vertex with more coordinates than d passes; one with fewer is refused.
            if (layer->vertex(e).getSize() < d)
                throwError<SizeError>(checkWhere,
                                      "Vertex with fewer coordinates than the space dimension");
        }
    }

    // A stream failure is reported without a where text.
    ShapeFileWriter writer(os, "");
    // Three header lines: the type code, the dimension and the layer count.
    writer.writeHeader(this->type());
    writer.writeHeader(d);
    writer.writeHeader(height());
    for (const auto& layer : layers_) {
        // Two blank lines precede each layer's vertex count.
        writer.writeBlankLine();
        writer.writeBlankLine();
        writer.writeHeader(layer->size());
        for (int e = 0; e < layer->size(); ++e)
            writer.writeVertex(layer->vertex(e), d);
    }
    writer.finish();
}

template <class T> void VertexStack<T>::print(const std::string& title, std::ostream& os) const
{
    Shape<T>::print(title, os);
    os << " Height: " << height() << std::endl;
    for (const auto& layer : layers_)
        layer->print("", os);
}

// read, write and print are defined in this file, so they are instantiated here for each geometry
// type.
#define VOXIRA_INSTANTIATE_VERTEX_STACK_FILES(T)                                                   \
    template int VertexStack<T>::read(std::istream&);                                              \
    template void VertexStack<T>::write(std::ostream&) const;                                      \
    template void VertexStack<T>::print(const std::string&, std::ostream&) const;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_VERTEX_STACK_FILES)
#undef VOXIRA_INSTANTIATE_VERTEX_STACK_FILES

} // namespace voxira
