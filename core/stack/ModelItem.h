#pragma once

#include <memory>
#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/BoundingBox.h"
#include "core/geometry/Vertices.h"
#include "core/stack/ModelItemProperties.h"
#include "core/stack/VertexSelection.h"

namespace voxira {

class Model;
class ModelItemOwner;
class StackSlice;

// One drawn element of a model on a slice: a closed contour, an open line or a point set, in
// integer pixel coordinates of the slice image (coordinate 0 = x, 1 = y). Whether it is a
// contour, a line or a point set is read from its model's primitive whenever needed; an item
// without a model counts as neither. The item is listed by its model and by its slice and
// points back to both; it is deleted by whichever owner goes first, and its destructor takes
// it off every list that still holds it.
//
// The selection holds one bit per vertex through the item's own edits; changes made through
// the reference from getVertices() are outside that guarantee.
class ModelItem {
public:
    // No model, no slice, no vertex (a 2-D store of capacity 20, growing by 20), empty
    // selection, no display override.
    ModelItem();
    ModelItem(const ModelItem&) = delete;
    ModelItem& operator=(const ModelItem&) = delete;
    ~ModelItem();

    // --- Owners ---
    Model* getModel() { return model_; }
    const Model* getModel() const { return model_; }
    // Leaves the current model's list, then stores m without joining its list.
    void setModel(Model* m);
    StackSlice* getSlice() { return slice_; }
    const StackSlice* getSlice() const { return slice_; }
    // Stores s only: the item neither leaves the old slice's list nor joins the new one.
    void setSlice(StackSlice* s);
    // Join or leave the list of the model or slice that is set; the pointers stay set.
    void attachToModel();
    void attachToSlice();
    void attach();
    void detachFromModel();
    void detachFromSlice();
    void detach();

    ModelItemProperties& getProperties() { return properties_; }
    const ModelItemProperties& getProperties() const { return properties_; }
    void setProperties(const ModelItemProperties& p) { properties_ = p; }

    // --- Vertices and selection ---
    Vertices<int>& getVertices() { return vertices_; }
    const Vertices<int>& getVertices() const { return vertices_; }
    int getNumVertices() const { return vertices_.size(); }
    // Shares v's store with a copy of its indices; clears the selection to the new count.
    void setVertices(const Vertices<int>& v);
    // Takes a store that nothing else holds, with the indices 0 to its size - 1; clears the
    // selection to the new count. Readers fill a store and hand it over so.
    void setVertices(std::unique_ptr<VertexServer<int>> store);

    VertexSelection& getSelection() { return selection_; }
    const VertexSelection& getSelection() const { return selection_; }
    // SizeError, the item unchanged, when the bit count differs from the vertex count.
    void setSelection(const VertexSelection& selection);

    // Primitive Polygon or Polyline; Polygon.
    bool isCurve() const;
    bool isPolygon() const;
    // Polygons: the shoelace sum of the closed vertex list is negative. False otherwise.
    bool getOrientation() const;
    // Polygons: reverses the vertex order when the orientation differs from negative.
    void setOrientation(bool negative);

    // Copies of the selected (unselected) vertices in index order, on a store of their own.
    Vertices<int> getSelectedVertices() const;
    Vertices<int> getUnselectedVertices() const;

    // --- Edits ---
    // Appends clear the whole selection; inserts and removals keep the other bits.
    void appendVertex(const Vector<int>& p);
    void appendVertices(const Vertices<int>& w);
    void insertVertex(int i, const Vector<int>& p);
    // Writes p into the store in place: every shape sharing the store sees the move.
    void moveVertex(int i, const Vector<int>& p);
    void removeVertex(int i);
    // Vertices first to last, both included.
    void removeVertices(int first, int last);
    // Nothing when no vertex is selected; otherwise keeps the unselected, none selected.
    void removeSelectedVertices();
    // Nothing when every vertex is selected; otherwise keeps the selected, all selected.
    void removeUnselectedVertices();

    // --- Hit tests (point (x, y), tolerance in pixels; squares in 64-bit integers) ---
    // The nearest vertex within the tolerance (the lowest index of equally near ones); -1.
    int findVertex(const Vector<int>& p, int tolerance) const;
    // Curves: the end vertex index of the first edge near p, ends counted (a polygon tries
    // its closing edge first and answers 0 for it). Point sets: the first vertex within the
    // tolerance. -1 when nothing is hit.
    int findEdge(const Vector<int>& p, int tolerance) const;
    // Curves: where a vertex at p is inserted when p lies near the interior of an edge, -1
    // when no edge is near. Point sets: the vertex count.
    int findInsertionIndex(const Vector<int>& p, int tolerance) const;
    // This item is a polygon on the same slice as other, and a vertex of other lies inside
    // it (a vertex of this polygon counts as inside).
    bool enclosesVertexOf(const ModelItem& other) const;

    // The vertices' box, lowered by m and raised by m + 1, m being the larger of the
    // effective point size and thickness (own values over the model's), truncated. Unset for
    // an item without vertices.
    BoundingBox<int> getBoundingBox() const;

private:
    friend class ModelItemOwner;

    // The model's primitive; Primitive::Unknown without a model.
    int primitive() const;
    bool isListedBy(const ModelItemOwner* owner) const;
    bool isSelected(int i) const { return i < selection_.getSize() && selection_.isSelected(i); }
    Vertices<int> copyVertices(bool selected) const;

    Model* model_ = nullptr;
    StackSlice* slice_ = nullptr;
    // The two owners as item lists, taken while the pointers are known to be valid.
    ModelItemOwner* modelOwner_ = nullptr;
    ModelItemOwner* sliceOwner_ = nullptr;
    Vertices<int> vertices_;
    VertexSelection selection_;
    ModelItemProperties properties_;
    // The owners whose lists hold this item, kept by ModelItemOwner.
    std::vector<ModelItemOwner*> listers_;
};

} // namespace voxira
