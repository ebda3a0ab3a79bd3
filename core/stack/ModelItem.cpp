/*
 * Keeps an item's owner links, vertex store and per-vertex selection consistent. listers_,
 * maintained by ModelItemOwner, records which owner lists hold the item and is checked before any
 * owner is asked to remove it. Setting an owner and joining its list are separate steps. Vertex
 * edits change the store first and then resize, insert into or erase from the selection.
 */
#include "core/stack/ModelItem.h"

#include <algorithm>

#include "core/foundation/Exception.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItemOwner.h"
#include "core/stack/StackSlice.h"

namespace voxira {

ModelItem::ModelItem() : vertices_(2, 0, 20, 20)
{
    // Its model and its slice list it.
    listers_.reserve(2);
}

ModelItem::~ModelItem()
{
    detach();
    // A list that holds the item without being its model's or its slice's (the item was
    // moved with setSlice) must not keep a dangling entry.
    while (!listers_.empty())
        listers_.back()->removeItem(this);
}

// --- Owners ---

bool ModelItem::isListedBy(const ModelItemOwner* owner) const
{
    // A null owner counts as not listing, so detaching with no model or slice does nothing.
    return owner && std::find(listers_.begin(), listers_.end(), owner) != listers_.end();
}

void ModelItem::setModel(Model* m)
{
    // The old model loses the item before the pointer to it is overwritten.
    detachFromModel();
    model_ = m;
    modelOwner_ = m;
}

void ModelItem::setSlice(StackSlice* s)
{
    slice_ = s;
    sliceOwner_ = s;
}

void ModelItem::attachToModel()
{
    if (modelOwner_) modelOwner_->addItem(this);
}

void ModelItem::attachToSlice()
{
    if (sliceOwner_) sliceOwner_->addItem(this);
}

void ModelItem::attach()
{
    attachToModel();
    attachToSlice();
}

// An owner that does not list the item has nothing to remove; asking only the listing
// owners never touches an owner that has been destroyed meanwhile.
void ModelItem::detachFromModel()
{
    if (isListedBy(modelOwner_)) modelOwner_->removeItem(this);
}

void ModelItem::detachFromSlice()
{
    if (isListedBy(sliceOwner_)) sliceOwner_->removeItem(this);
}

void ModelItem::detach()
{
    detachFromModel();
    detachFromSlice();
}

int ModelItem::primitive() const
{
    return model_ ? model_->getProperties().getPrimitive() : Primitive::Unknown;
}

bool ModelItem::isCurve() const
{
    const int p = primitive();
    return p == Primitive::Polygon || p == Primitive::Polyline;
}

bool ModelItem::isPolygon() const
{
    return primitive() == Primitive::Polygon;
}

// --- Vertices and selection ---

void ModelItem::setVertices(const Vertices<int>& v)
{
    vertices_ = v;
    selection_.resize(vertices_.size());
}

void ModelItem::setVertices(std::unique_ptr<VertexServer<int>> store)
{
    // Read before release, which leaves store empty.
    const int n = store->size();
    vertices_.setServer(store.release());
    // Emptying the index list first drops the old store's indices before the n new ones are set
    // up.
    vertices_.resize(0, false);
    vertices_.resize(n, true);
    selection_.resize(n);
}

void ModelItem::setSelection(const VertexSelection& selection)
{
    if (selection.getSize() != getNumVertices())
        throwError<SizeError>("void ModelItem::setSelection(const VertexSelection&)",
                              "Selection size differs from the number of vertices");
    selection_ = selection;
}

Vertices<int> ModelItem::copyVertices(bool selected) const
{
    // Two passes: the count sizes the result exactly, then the copy fills it. Vertices beyond the
    // selection's bits count as unselected.
    const int n = getNumVertices();
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (isSelected(i) == selected) ++count;
    Vertices<int> result(vertices_.dimension(), count, 0, 0);
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (isSelected(i) == selected) result.vertex(k++) = vertices_.vertex(i);
    return result;
}

Vertices<int> ModelItem::getSelectedVertices() const
{
    return copyVertices(true);
}

Vertices<int> ModelItem::getUnselectedVertices() const
{
    return copyVertices(false);
}

// --- Edits ---

void ModelItem::appendVertex(const Vector<int>& p)
{
    vertices_.appendVertex(p);
    selection_.resize(vertices_.size());
}

void ModelItem::appendVertices(const Vertices<int>& w)
{
    // An empty w leaves the selection too; an empty item shares w's store through setVertices
    // instead of copying into its own.
    if (w.size() == 0) return;
    if (getNumVertices() == 0) {
        setVertices(w);
        return;
    }
    vertices_.append(w);
    selection_.resize(vertices_.size());
}

void ModelItem::insertVertex(int i, const Vector<int>& p)
{
    vertices_.insertVertex(i, p);
    // The clamp puts the new, unselected bit at the end when i lies past the selection.
    selection_.insert(std::min(i, selection_.getSize()), false);
}

void ModelItem::moveVertex(int i, const Vector<int>& p)
{
    if (i < 0 || i >= getNumVertices())
        throwError<UsageError>("void ModelItem::moveVertex(int,const Vector<int>&)",
                               "Position out of range");
    Vector<int>& v = vertices_.vertex(i);
    // Only shared components are written; e.g. a 3-component p into a 2-D vertex sets components 0
    // and 1.
    const int n = std::min(v.getSize(), p.getSize());
    for (int c = 0; c < n; ++c)
        v[c] = p[c];
}

void ModelItem::removeVertex(int i)
{
    vertices_.removeVertex(i);
    if (i < selection_.getSize()) selection_.erase(i);
}

void ModelItem::removeVertices(int first, int last)
{
    vertices_.removeVertices(first, last);
    // Clamped to the last bit: removing 3 to 10 with 6 bits erases bits 3 to 5.
    const int end = std::min(last, selection_.getSize() - 1);
    if (first <= end) selection_.erase(first, end);
}

void ModelItem::removeSelectedVertices()
{
    if (selection_.getNumSelected() == 0) return;
    // Setting the copy gives the item a store of its own.
    setVertices(getUnselectedVertices());
}

void ModelItem::removeUnselectedVertices()
{
    if (selection_.getNumSelected() == getNumVertices()) return;
    vertices_ = getSelectedVertices();
    selection_.resize(vertices_.size());
    selection_.setAll(true);
}

} // namespace voxira
