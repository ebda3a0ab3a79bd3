/*
 * Implements the layered shape declared in VertexStack.h. Each layer is a vertex list whose index
 * list names slots on a server, and the stack's own server is the first one it was given or
 * adopted. The cursor chains one cursor per layer, passing over empty layers. Copying, reading and
 * detaching build the new layers or server completely before swapping them in, so a failure leaves
 * the stack unchanged. Layer editing moves layer objects only, and nearestVertexPositions returns
 * its answer as a two-coordinate integer stack.
 */
#include "core/geometry/VertexStack.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <utility>
#include <vector>

namespace voxira {

namespace {

// Shared by insertOwnedLayer and removeLayer.
const char* const badLayer = "Layer index out of range";

// The vertex count of the dimension constructors, refused when negative or beyond an int.
int layeredSize(int height, int layerSize)
{
    // The product is formed in long long, so 70000 layers of 70000 vertices (4.9e9) is refused
    // rather than wrapping; a negative factor is refused by its own test.
    const long long n = static_cast<long long>(height) * layerSize;
    if (height < 0 || layerSize < 0 || n > INT_MAX)
        throwError<ValueError>("VertexStack<T>::VertexStack(int,int,int,int,int)",
                               "Invalid layer count or layer size");
    return static_cast<int>(n);
}

} // namespace

// --- The cursor ---

template <class T>
VertexStack<T>::ConcreteVertexIterator::ConcreteVertexIterator(const VertexStack& stack)
    : stack_(&stack)
{
    // Entry 0 holds the layer and entry 1 the place in that layer.
    this->position_.setSize(2);
    positionFrom(0);
}

// The layer cursor is cloned, so the copy walks on from the same vertex independently of the
// original.
template <class T>
VertexStack<T>::ConcreteVertexIterator::ConcreteVertexIterator(const ConcreteVertexIterator& other)
    : voxira::ConcreteVertexIterator<T>(other), stack_(other.stack_), layer_(other.layer_),
      layerIterator_(other.layerIterator_ ? other.layerIterator_->clone() : nullptr)
{
}

// Makes a fresh cursor for each layer from layer on and keeps the first whose current vertex is
// non-null. With layer sizes 0 and 3, positionFrom(0) lands on layer 1's first vertex; with no
// vertex left, layer_ ends at height() and current_ is null, which marks the end.
template <class T> void VertexStack<T>::ConcreteVertexIterator::positionFrom(int layer)
{
    layerIterator_.reset();
    for (; layer < stack_->height(); ++layer) {
        std::unique_ptr<voxira::ConcreteVertexIterator<T>> cursor(
            stack_->layer(layer).vertexIterator());
        if (**cursor) {
            layerIterator_ = std::move(cursor);
            break;
        }
    }
    layer_ = layer;
    // current_ mirrors the layer cursor's vertex, and stays null at the end.
    this->current_ = layerIterator_ ? **layerIterator_ : nullptr;
}

template <class T>
voxira::ConcreteVertexIterator<T>* VertexStack<T>::ConcreteVertexIterator::clone() const
{
    return new ConcreteVertexIterator(*this);
}

// Entry 1 is taken from the layer cursor's own position, its place within the layer.
template <class T> Vector<unsigned int>& VertexStack<T>::ConcreteVertexIterator::position()
{
    this->position_[0] = static_cast<unsigned int>(layer_);
    if (layerIterator_) this->position_[1] = layerIterator_->position()[0];
    return this->position_;
}

// -1 once the walk is past the last vertex.
template <class T> int VertexStack<T>::ConcreteVertexIterator::serverIndex() const
{
    return layerIterator_ ? layerIterator_->serverIndex() : -1;
}

// At the end nothing happens; otherwise it steps within the layer and, when that layer runs out,
// moves to the next layer that has a vertex.
template <class T> void VertexStack<T>::ConcreteVertexIterator::advance()
{
    if (!layerIterator_) return;
    (*layerIterator_)++;
    if (**layerIterator_)
        this->current_ = **layerIterator_;
    else
        positionFrom(layer_ + 1);
}

// Both increments share advance and return nothing.
template <class T> void VertexStack<T>::ConcreteVertexIterator::operator++(int)
{
    advance();
}

template <class T> void VertexStack<T>::ConcreteVertexIterator::operator++()
{
    advance();
}

template <class T> void VertexStack<T>::ConcreteVertexIterator::reset()
{
    positionFrom(0);
}

// --- Construction and the shape interface ---

template <class T> VertexStack<T>::VertexStack() = default;

// Delegation means load starts on a stack with no server and no layer.
template <class T> VertexStack<T>::VertexStack(const std::string& fileName) : VertexStack()
{
    this->load(fileName);
}

// The Shape part is copied first; copy(other) then builds this stack's own layer objects.
template <class T> VertexStack<T>::VertexStack(const VertexStack& other) : Shape<T>(other)
{
    copy(other);
}

// layeredSize runs while the base arguments are evaluated, so a bad count throws before any server
// is made.
template <class T>
VertexStack<T>::VertexStack(ServerOnly, int dimension, int height, int layerSize, int capacity,
                            int growth)
    : Shape<T>(dimension, layeredSize(height, layerSize), capacity, growth)
{
}

// The delegated constructor has completed, so if addLayers throws, the destructor runs and frees
// any layers already added.
template <class T>
VertexStack<T>::VertexStack(int dimension, int height, int layerSize, int capacity, int growth)
    : VertexStack(ServerOnly{}, dimension, height, layerSize, capacity, growth)
{
    addLayers(height, layerSize);
}

template <class T> VertexStack<T>::~VertexStack() = default;

// With height 2 and layerSize 3, layer 0 names server vertices 0, 1, 2 and layer 1 names 3, 4, 5.
// From the constructor the product was checked against INT_MAX, so i * layerSize + j cannot
// overflow.
template <class T> void VertexStack<T>::addLayers(int height, int layerSize)
{
    for (int i = 0; i < height; ++i) {
        // The unique_ptr frees the layer if setServer or resize throws.
        std::unique_ptr<Vertices<T>> layer(newLayer());
        layer->setServer(this->server());
        layer->resize(layerSize, false);
        for (int j = 0; j < layerSize; ++j)
            layer->setIndex(j, i * layerSize + j);
        layers_.push_back(std::move(layer));
    }
}

template <class T> VertexStack<T>& VertexStack<T>::operator=(const VertexStack& other)
{
    this->copy(other);
    return *this;
}

// The reference dynamic_cast throws std::bad_cast for any other shape, before anything is touched.
template <class T> void VertexStack<T>::copy(const VertexClient<T>& other)
{
    const VertexStack& stack = dynamic_cast<const VertexStack&>(other);
    if (&stack == this) return;
    // The new layers are made first, so a layer that cannot be copied changes nothing.
    std::vector<std::unique_ptr<Vertices<T>>> layers;
    layers.reserve(stack.layers_.size());
    for (const auto& source : stack.layers_) {
        // newLayer lets a subclass supply its own layer type; each layer is then filled by
        // assignment from its source.
        std::unique_ptr<Vertices<T>> layer(newLayer());
        *layer = *source;
        layers.push_back(std::move(layer));
    }
    // The base part is copied only once every layer copy has succeeded; the swap cannot throw, and
    // the old layers are freed when the local vector is destroyed.
    VertexClient<T>::copy(other);
    layers_.swap(layers);
}

template <class T> void VertexStack<T>::detach()
{
    VertexServer<T>* own = this->server();
    // A stack without a server has nothing to gather.
    if (!own) return;
    // k counts this stack plus each layer on its server. With height 3 and all layers on it, k is
    // 4; if refs() is also 4, no other client holds the server and it is kept.
    int k = 1;
    for (const auto& layer : layers_)
        if (layer->server() == own) ++k;
    if (k == own->refs() && k == height() + 1) return;

    // Every coordinate is copied before anything moves, so a failed copy changes nothing.
    auto fresh = std::make_unique<VertexServer<T>>(dimension(), size(), 0, 0);
    int c = 0;
    for (const auto& layer : layers_)
        for (int e = 0; e < layer->size(); ++e)
            fresh->vertex(c++) = layer->vertex(e);
    // Ownership passes to the stack only after every copy has succeeded.
    VertexServer<T>* server = fresh.release();
    this->setServer(server);
    c = 0;
    // Layers of sizes 2 and 3 are renumbered 0, 1 and 2, 3, 4, matching the copy order above.
    for (const auto& layer : layers_) {
        for (int e = 0; e < layer->size(); ++e)
            layer->setIndex(e, c++);
        layer->setServer(server);
    }
}

template <class T> VertexStack<T>* VertexStack<T>::clone() const
{
    return new VertexStack(*this);
}

template <class T> int VertexStack<T>::dimension() const
{
    if (this->server()) return this->server()->dimension();
    return layers_.empty() ? 0 : layers_.front()->dimension();
}

// Sums the layer sizes, so a server vertex named by two layers counts twice.
template <class T> int VertexStack<T>::size() const
{
    int n = 0;
    for (const auto& layer : layers_)
        n += layer->size();
    return n;
}

// No bounds test: position[0] is the layer and position[1] the place within it.
template <class T> Vector<T>& VertexStack<T>::vertex(const Vector<unsigned int>& position)
{
    return layers_[position[0]]->vertex(static_cast<int>(position[1]));
}

template <class T>
const Vector<T>& VertexStack<T>::vertex(const Vector<unsigned int>& position) const
{
    return layers_[position[0]]->vertex(static_cast<int>(position[1]));
}

// The caller owns the returned cursor.
template <class T> voxira::ConcreteVertexIterator<T>* VertexStack<T>::vertexIterator()
{
    return new ConcreteVertexIterator(*this);
}

template <class T> voxira::ConcreteVertexIterator<T>* VertexStack<T>::vertexIterator() const
{
    return new ConcreteVertexIterator(*this);
}

// --- Layer editing ---

template <class T> void VertexStack<T>::append(const VertexStack& other)
{
    // The layer objects are taken first: other may be this stack, which grows meanwhile.
    std::vector<const Vertices<T>*> sources;
    for (const auto& layer : other.layers_)
        sources.push_back(layer.get());
    for (const Vertices<T>* layer : sources)
        appendLayer(*layer);
}

template <class T> void VertexStack<T>::prepend(const VertexStack& other)
{
    // Taken before inserting for the same reason as in append; prepending in reverse keeps the
    // order, so A, B go in as B and then A, both at 0, giving A, B first.
    std::vector<const Vertices<T>*> sources;
    for (const auto& layer : other.layers_)
        sources.push_back(layer.get());
    for (auto it = sources.rbegin(); it != sources.rend(); ++it)
        prependLayer(**it);
}

// Both go through the virtual insertLayer.
template <class T> void VertexStack<T>::appendLayer(const Vertices<T>& layer)
{
    insertLayer(height(), layer);
}

template <class T> void VertexStack<T>::prependLayer(const Vertices<T>& layer)
{
    insertLayer(0, layer);
}

template <class T> void VertexStack<T>::insertLayer(int index, const Vertices<T>& layer)
{
    // The copy is a plain Vertices, whatever newLayer would make.
    insertOwnedLayer(index, std::make_unique<Vertices<T>>(layer),
                     "void VertexStack<T>::insertLayer(int,const Vertices<T>&)");
}

template <class T>
void VertexStack<T>::insertOwnedLayer(int index, std::unique_ptr<Vertices<T>> layer,
                                      const char* where)
{
    // index may equal height(), which appends; both tests run before the insertion, so a refusal
    // changes nothing.
    if (index < 0 || index > height()) throwError<UsageError>(where, badLayer);
    // An empty layer may lack a server; a layer with vertices may not.
    if (layer->size() > 0 && !layer->server())
        throwError<UsageError>(where, "Layer has no vertex server");
    // Read before the move empties layer.
    VertexServer<T>* server = layer->server();
    layers_.insert(layers_.begin() + index, std::move(layer));
    // The adopted server may be null when the inserted layer is empty.
    if (!this->server()) this->setServer(server);
}

template <class T> Vertices<T>* VertexStack<T>::newLayer() const
{
    return new Vertices<T>();
}

template <class T> void VertexStack<T>::removeLayer(int i)
{
    if (i < 0 || i >= height())
        throwError<UsageError>("void VertexStack<T>::removeLayer(int)", badLayer);
    // Erasing the unique_ptr frees the layer object; the coordinates stay on the servers.
    layers_.erase(layers_.begin() + i);
}

template <class T> void VertexStack<T>::reverseLayers()
{
    std::reverse(layers_.begin(), layers_.end());
}

template <class T> void VertexStack<T>::sortLayers(int axis)
{
    const int h = height();
    // With fewer than two layers the method returns before the axis test, so no UsageError is
    // raised even for a bad axis.
    if (h < 2) return;
    // Every layer is checked before any swap, so a refusal leaves the order as it was.
    for (const auto& layer : layers_)
        if (axis < 0 || layer->size() == 0 || layer->vertex(0).getSize() <= axis)
            throwError<UsageError>("void VertexStack<T>::sortLayers(int)",
                                   "A layer has no first vertex with that coordinate");
    auto key = [&](int i) { return layers_[i]->vertex(0)[axis]; };
    // Each pass swaps the smallest remaining key into place: keys 3, 1, 2 become 1, 3, 2 and then
    // 1, 2, 3.
    for (int i = 0; i + 1 < h; ++i) {
        int best = i;
        for (int j = i + 1; j < h; ++j)
            if (key(best) > key(j)) best = j;
        if (best != i) std::swap(layers_[i], layers_[best]);
    }
}

// --- Conversions ---

template <class T> Vertices<T> VertexStack<T>::toVertices() const
{
    Vertices<T> result(dimension(), size(), 0, 0);
    int k = 0;
    for (const auto& layer : layers_)
        for (int e = 0; e < layer->size(); ++e)
            result.vertex(k++) = layer->vertex(e);
    return result;
}

namespace {

// The vertices of a stack in walk order; false as soon as one has another number of
// coordinates than dimension (taken from the first vertex when negative).
template <class T>
bool stackVerticesInWalkOrder(const VertexStack<T>& stack, int& dimension,
                       std::vector<const Vector<T>*>& vertices)
{
    // dimension is shared across calls, so the second stack must match the first stack's
    // dimension.
    for (int i = 0; i < stack.height(); ++i) {
        const Vertices<T>& layer = stack.layer(i);
        for (int j = 0; j < layer.size(); ++j) {
            const Vector<T>& v = layer.vertex(j);
            if (dimension < 0) dimension = v.getSize();
            if (v.getSize() != dimension) return false;
            vertices.push_back(&v);
        }
    }
    return true;
}

// Copies of the vertices as a list on a server of its own, filled at once.
template <class T>
Vertices<T> copiesOnOwnServer(const std::vector<const Vector<T>*>& vertices, int dimension)
{
    const int n = static_cast<int>(vertices.size());
    Vertices<T> list(dimension, n, 0, 0);
    // With no vertex or no coordinate there is nothing to write.
    if (n == 0 || dimension == 0) return list;
    T* out = list.server()->freshCoordinates();
    for (const Vector<T>* v : vertices)
        out = std::copy_n(v->getData(), dimension, out);
    return list;
}

} // namespace

template <class T>
VertexStack<int> VertexStack<T>::nearestVertexPositions(const VertexStack& other) const
{
    const int n = size();
    // An empty stack against an empty other yields an empty result without error.
    if (n > 0 && other.size() == 0)
        throwError<SizeError>(
            "VertexStack<int> VertexStack<T>::nearestVertexPositions(const VertexStack&) const",
            "The other stack has no vertex");
    // Dimension 2 and height() layers of 0 vertices on a server of capacity n; setSize(n) then
    // stays within that capacity, so server vertices 0 to n - 1 exist.
    VertexStack<int> result(2, height(), 0, n, 0);
    result.server()->setSize(n);
    // The (layer, entry) of the vertex of other nearest to each vertex, in walk order. With
    // vertices of one dimension, from Vertices::nearestPositions of copies: the square of each
    // difference there is that of its negative here, so the distances are the same.
    std::vector<std::pair<int, int>> nearest;
    nearest.reserve(static_cast<std::size_t>(n));
    int dimension = -1;
    std::vector<const Vector<T>*> points;
    std::vector<const Vector<T>*> candidates;
    // Short-circuit: if this stack mixes dimensions, other is not collected.
    const bool oneDimension = n > 0 && stackVerticesInWalkOrder(*this, dimension, points) &&
                              stackVerticesInWalkOrder(other, dimension, candidates);
    if (oneDimension) {
        std::vector<std::pair<int, int>> places;
        // Maps a walk-order number in other to (layer, entry): with layer sizes 2 and 1, number 2
        // maps to (1, 0).
        for (int k = 0; k < other.height(); ++k)
            for (int l = 0; l < other.layers_[k]->size(); ++l)
                places.emplace_back(k, l);
        const Vector<int> positions = copiesOnOwnServer(points, dimension)
                                          .nearestPositions(copiesOnOwnServer(candidates, dimension));
        for (int p = 0; p < n; ++p)
            nearest.push_back(places[static_cast<std::size_t>(positions[p])]);
    } else if (n > 0) {
        // Vertices of different dimensions: the scan in walk order, up to the SizeError of the
        // difference.
        for (int i = 0; i < height(); ++i) {
            const Vertices<T>& layer = *layers_[i];
            for (int j = 0; j < layer.size(); ++j) {
                const Vector<T>& v = layer.vertex(j);
                // Strictly nearer only, so the first of equally near vertices in walk order wins.
                bool found = false;
                // best is only a placeholder; found makes the first candidate win regardless of
                // its value.
                T best = 0;
                std::pair<int, int> place(0, 0);
                for (int k = 0; k < other.height(); ++k) {
                    const Vertices<T>& candidates = *other.layers_[k];
                    for (int l = 0; l < candidates.size(); ++l) {
                        const Vector<T> d = v - candidates.vertex(l);
                        // The squared distance orders candidates the same way as the distance, so
                        // no square root is needed.
                        const T t = d.scalarProduct(d);
                        if (!found || best > t) {
                            found = true;
                            best = t;
                            place = {k, l};
                        }
                    }
                }
                nearest.push_back(place);
            }
        }
    }
    // c follows this stack's walk order, the same order as nearest. With layer sizes 2 and 3,
    // result layer 0 names server vertices 0, 1 and layer 1 names 2, 3, 4, and server vertex c
    // holds the (layer, place) found for vertex c.
    int c = 0;
    for (int i = 0; i < height(); ++i) {
        Vertices<int>& out = result.layer(i);
        out.resize(layers_[i]->size(), false);
        for (int j = 0; j < out.size(); ++j) {
            out.setIndex(j, c);
            Vector<int>& position = result.server()->vertex(c);
            position[0] = nearest[static_cast<std::size_t>(c)].first;
            position[1] = nearest[static_cast<std::size_t>(c)].second;
            ++c;
        }
    }
    return result;
}

// Explicit instantiation for each geometry type, matching the extern declarations in the header.
#define VOXIRA_INSTANTIATE_VERTEX_STACK(T) template class VertexStack<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_VERTEX_STACK)
#undef VOXIRA_INSTANTIATE_VERTEX_STACK

} // namespace voxira
