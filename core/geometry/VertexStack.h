#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/ConcreteVertexIterator.h"
#include "core/geometry/GeometryTypes.h"
#include "core/geometry/Shape.h"
#include "core/geometry/Vertices.h"

namespace voxira {

// A layered shape: one point set per section, in section order. The stack owns its layer
// objects, not the coordinates: each layer is a client of a server, normally the stack's own.
// A layer inserted from another shape keeps that shape's server until detach() gathers every
// layer into one private server numbered layer by layer. Vertex positions are (layer, place
// in the layer). Nothing here detaches implicitly, and layer editing never copies coordinates.
//
// Layer and vertex accessors do not check their positions; the editing operations refuse
// positions outside the stack with UsageError.
template <class T> class VertexStack : public Shape<T> {
public:
    // Walks every vertex layer by layer, each layer in its own order, passing over empty
    // layers. The stack must outlive the cursor and keep its layers while it walks.
    class ConcreteVertexIterator : public voxira::ConcreteVertexIterator<T> {
    public:
        // Stands on the first vertex.
        explicit ConcreteVertexIterator(const VertexStack& stack);
        voxira::ConcreteVertexIterator<T>* clone() const override;
        // [layer, place in the layer]; asked only while the cursor stands on a vertex.
        Vector<unsigned int>& position() override;
        int serverIndex() const override;
        void operator++(int) override;
        void operator++() override;
        void reset() override;

    protected:
        ConcreteVertexIterator(const ConcreteVertexIterator& other);

    private:
        // Stands on the first vertex from layer on, or at the end.
        void positionFrom(int layer);
        void advance();

        const VertexStack* stack_;
        int layer_ = 0;
        std::unique_ptr<voxira::ConcreteVertexIterator<T>> layerIterator_;
    };

    // No server, no layer.
    VertexStack();
    // Shares other's server and copies its layers (each sharing its source layer's server).
    VertexStack(const VertexStack& other);
    // An empty shape of this class that then reads the file (Shape::load).
    explicit VertexStack(const std::string& fileName);
    // One new server of height times layerSize vertices (capacity and growth taking that
    // count when not positive) and height layers of layerSize vertices: layer i names server
    // vertices i layerSize to i layerSize + layerSize - 1. ValueError for a negative height or
    // layer size.
    VertexStack(int dimension, int height, int layerSize, int capacity, int growth);
    ~VertexStack() override;

    VertexStack& operator=(const VertexStack& other);
    // Shares the server of another vertex stack and copies its layers through newLayer();
    // std::bad_cast for any other shape. Nothing changes on failure.
    void copy(const VertexClient<T>& other) override;
    // Gives the stack and all its layers one private server holding exactly the named
    // vertices in walk order; nothing when that is the case already.
    void detach() override;
    VertexStack* clone() const override;
    // The server's dimension; without one, the first layer's; 0 with neither.
    int dimension() const override;
    // The number of vertices of all layers.
    int size() const override;
    int type() const override { return 7; }
    bool isLayered() const override { return true; }
    Vector<T>& vertex(const Vector<unsigned int>& position) override;
    const Vector<T>& vertex(const Vector<unsigned int>& position) const override;
    // Replaces the layers by the stack section at the stream's position, on one new server;
    // returns the type code read. A malformed or truncated section throws FileFormatError and
    // leaves the stack as it was.
    int read(std::istream& is) override;
    // Writes the stack section with this shape's type code; FileWriteError when the stream
    // fails.
    void write(std::ostream& os) const override;
    void print(const std::string& title, std::ostream& os) const override;
    voxira::ConcreteVertexIterator<T>* vertexIterator() override;
    voxira::ConcreteVertexIterator<T>* vertexIterator() const override;

    // Add copies of all of other's layers after the last, or before the first, layer, through
    // appendLayer and prependLayer; other may be this stack.
    virtual void append(const VertexStack& other);
    virtual void prepend(const VertexStack& other);
    virtual void appendLayer(const Vertices<T>& layer);
    virtual void prependLayer(const Vertices<T>& layer);
    // Inserts before index (0 to height) a plain vertex list sharing the layer's server and
    // copying its index list; a stack without a server takes the layer's.
    virtual void insertLayer(int index, const Vertices<T>& layer);
    // A new empty layer without server, owned by the caller.
    virtual Vertices<T>* newLayer() const;

    int height() const { return static_cast<int>(layers_.size()); }
    Vertices<T>& layer(int i) { return *layers_[i]; }
    const Vertices<T>& layer(int i) const { return *layers_[i]; }
    // Deletes layer i; the servers keep their vertices.
    void removeLayer(int i);
    void reverseLayers();
    // Ascending by the coordinate axis of each layer's first vertex (selection sort, not
    // stable). UsageError, before anything changes, when a layer has no such coordinate.
    void sortLayers(int axis);

    // Copies of all vertices in walk order, on a server of their own.
    Vertices<T> toVertices() const;
    // For each vertex of this stack the position (layer, place) of the nearest vertex of
    // other, the first of equally near ones in walk order, as the 2-D vertices of a stack
    // with this stack's layer sizes. SizeError when other has no vertex and this stack has.
    VertexStack<int> nearestVertexPositions(const VertexStack& other) const;

protected:
    // A new server of these four values (as the dimension constructor) and no layer.
    struct ServerOnly {};
    VertexStack(ServerOnly, int dimension, int height, int layerSize, int capacity, int growth);
    // Appends height layers made by newLayer() on the stack's server, layerSize vertices each,
    // numbered on from server vertex 0.
    void addLayers(int height, int layerSize);
    // Inserts an owned layer before index; a stack without a server takes the layer's.
    void insertOwnedLayer(int index, std::unique_ptr<Vertices<T>> layer, const char* where);

private:
    std::vector<std::unique_ptr<Vertices<T>>> layers_;
};

#define VOXIRA_EXTERN_VERTEX_STACK(T) extern template class VertexStack<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_VERTEX_STACK)
#undef VOXIRA_EXTERN_VERTEX_STACK

} // namespace voxira
