/*
 * Quad meshes as curve stacks of equal-sized curves, with optional caps closing the surface at
 * either end. Each cap is owned by a unique_ptr field and also listed by raw pointer in the
 * inherited child set. attachCap and removeCap keep the field and the child set in step, and the
 * destructor removes the caps first. buildCap blends an end curve towards a shrunken copy of
 * itself, mergeCaps folds cap curves into the stack, and curve editing drops the cap on the side
 * it edits.
 */
#include "core/geometry/QuadMesh.h"

#include <cmath>
#include <istream>

#include "core/foundation/ElementTypes.h"
#include "core/geometry/ShapeInterpolation.h"

namespace voxira {

namespace {

// Curves of a cap, from the contour (0) to the tip.
constexpr int capHeight = 10;
// The tip is the contour shrunk to this fraction about its centre of gravity.
constexpr double tipScale = 0.01;

const char* const noContour = "This mesh contains no contour";
const char* const badCurveSize = "Incompatible curve size";

// The contour's vertices on a server of their own, so that edits touch nothing else and copies
// of it are no larger than the contour.
template <class T> Curve<T> privateCopy(const Curve<T>& contour)
{
    Curve<T> copy(contour.dimension(), contour.size(), 0, 0, contour.isOpen());
    for (int k = 0; k < contour.size(); ++k)
        copy.vertex(k) = contour.vertex(k);
    return copy;
}

} // namespace

template <class T> QuadMesh<T>::QuadMesh() = default;

template <class T>
QuadMesh<T>::QuadMesh(int dimension, int height, int curveSize, int capacity, int growth, bool open)
    : CurveStack<T>(dimension, height, curveSize, capacity, growth, open)
{
}

template <class T> QuadMesh<T>::QuadMesh(const CurveStack<T>& stack) : CurveStack<T>(stack)
{
    // Curve 0 sets the size the others must match; a stack without curves passes.
    const int n = getCurveSize();
    for (int i = 1; i < this->height(); ++i)
        if (this->getCurve(i).size() != n)
            throwError<SizeError>("QuadMesh<T>::QuadMesh(const Curvestack<T>&)",
                                  "Curve size is not constant along the curve stack");
}

template <class T> QuadMesh<T>::QuadMesh(const std::string& fileName) : QuadMesh()
{
    // Delegating to the default constructor leaves both caps null before load reads the file.
    this->load(fileName);
}

template <class T> QuadMesh<T>::QuadMesh(const QuadMesh& other) : CurveStack<T>(other)
{
    // Each cap is copied as a whole QuadMesh, that cap's own caps included, and listed in this
    // mesh's child set.
    if (other.beginCap_) attachCap(beginCap_, std::make_unique<QuadMesh>(*other.beginCap_));
    if (other.endCap_) attachCap(endCap_, std::make_unique<QuadMesh>(*other.endCap_));
}

template <class T> QuadMesh<T>::~QuadMesh()
{
    // removeCap takes each pointer out of the child set before the cap is freed.
    removeCaps();
}

template <class T> QuadMesh<T>& QuadMesh<T>::operator=(const QuadMesh& other)
{
    if (&other == this) return *this;
    // The copies are made first: other may be one of this mesh's own caps.
    std::unique_ptr<QuadMesh> begin, end;
    if (other.beginCap_) begin = std::make_unique<QuadMesh>(*other.beginCap_);
    if (other.endCap_) end = std::make_unique<QuadMesh>(*other.endCap_);
    this->copy(other);
    // The old caps are detached after the copy, so only the copies made above are attached at the
    // end.
    removeCaps();
    if (begin) attachCap(beginCap_, std::move(begin));
    if (end) attachCap(endCap_, std::move(end));
    return *this;
}

template <class T> void QuadMesh<T>::detach()
{
    VertexStack<T>::detach();
    if (beginCap_) beginCap_->detach();
    if (endCap_) endCap_->detach();
}

template <class T> QuadMesh<T>* QuadMesh<T>::clone() const
{
    return new QuadMesh(*this);
}

template <class T> int QuadMesh<T>::read(std::istream& is)
{
    const int code = CurveStack<T>::read(is);
    this->setOpen(code == 5);
    return code;
}

template <class T> int QuadMesh<T>::getCurveSize() const
{
    return this->height() == 0 ? 0 : this->getFirstCurve().size();
}

template <class T> void QuadMesh<T>::requireRegular(const char* where) const
{
    const int n = getCurveSize();
    for (int i = 1; i < this->height(); ++i)
        if (this->getCurve(i).size() != n)
            throwError<SizeError>(where, "Curve size is not constant along the mesh");
}

// --- Caps ---

template <class T>
void QuadMesh<T>::attachCap(std::unique_ptr<QuadMesh>& field, std::unique_ptr<QuadMesh> cap)
{
    // The child set holds the raw pointer while the field owns the object, so removeCap must take
    // the entry out before resetting the field.
    this->children().add(cap.get(), false);
    field = std::move(cap);
}

template <class T> void QuadMesh<T>::removeCap(std::unique_ptr<QuadMesh>& field)
{
    if (!field) return;
    this->children().remove(field.get());
    field.reset();
}

template <class T>
void QuadMesh<T>::buildCapAt(std::unique_ptr<QuadMesh>& field, bool atBegin, const char* where)
{
    if (this->height() == 0) throwError<SizeError>(where, noContour);
    // An open mesh keeps whatever cap it already has, because this return comes before removeCap.
    if (this->isOpen()) return;
    removeCap(field);
    // Ten closed curves of the mesh's dimension and curve size.
    auto cap =
        std::make_unique<QuadMesh>(this->dimension(), capHeight, getCurveSize(), 0, 0, false);
    // buildCap lists the cap only once it is filled; a cap that cannot be filled is dropped,
    // so the mesh never holds one with unset coordinates.
    buildCap(atBegin ? this->getFirstCurve() : this->getLastCurve(), *cap);
    field = std::move(cap);
}

template <class T> void QuadMesh<T>::buildBeginCap()
{
    buildCapAt(beginCap_, true, "void QuadMesh<T>::buildBeginCap()");
}

template <class T> void QuadMesh<T>::buildEndCap()
{
    buildCapAt(endCap_, false, "void QuadMesh<T>::buildEndCap()");
}

template <class T> void QuadMesh<T>::buildCaps()
{
    buildBeginCap();
    buildEndCap();
}

template <class T> void QuadMesh<T>::buildCap(const Curve<T>& contour, QuadMesh& cap)
{
    if constexpr (!isFloating<T>) {
        (void)contour;
        (void)cap;
        throwError<TypeError>("void QuadMesh<int>::buildCap(const Curve<int>&, QuadMesh&)",
                              "Method undefined for type 'int'");
    } else {
        // The centre of gravity comes from the original contour, because target is centred before
        // it is scaled and moved back to c.
        const Vector<T> c = contour.cog();
        Curve<T> source = privateCopy(contour);
        Curve<T> target = privateCopy(contour);
        target.center();
        target *= static_cast<T>(tipScale);
        target.translate(c);

        const int n = cap.height();
        // Curve 0 and the last curve are the ends of the blend, steps 0 and 1.
        cap.getCurve(0) = contour;
        cap.getCurve(n - 1) = target;
        ShapeInterpolation<T> blend;
        blend.setSource(source);
        blend.setTarget(target);
        // The spacing widens towards the tip.
        for (int i = 1; i <= n - 2; ++i) {
            // Example for n = 10: i = 1 gives 1 - sqrt(8/9) ≈ 0.057, i = 2 about 0.118 and i = 8
            // about 0.667, after which the tip sits at 1.
            const double step = 1 - std::sqrt(static_cast<double>(n - 1 - i) / (n - 1));
            blend.apply(static_cast<T>(step), cap.getCurve(i));
        }
        // The coordinates are filled before the cap gets its own server and joins the child set.
        cap.detach();
        this->children().add(&cap, false);
    }
}

template <class T> void QuadMesh<T>::removeBeginCap()
{
    removeCap(beginCap_);
}

template <class T> void QuadMesh<T>::removeEndCap()
{
    removeCap(endCap_);
}

template <class T> void QuadMesh<T>::removeCaps()
{
    removeBeginCap();
    removeEndCap();
}

template <class T> void QuadMesh<T>::mergeCaps()
{
    if (beginCap_) {
        // Curve 0 of each cap repeats the mesh's own first or last curve and is dropped. The begin
        // cap is reversed so that its tip comes first and it leads into the mesh's first curve.
        beginCap_->removeLayer(0);
        beginCap_->reverseLayers();
        VertexStack<T>::prepend(*beginCap_);
    }
    if (endCap_) {
        endCap_->removeLayer(0);
        VertexStack<T>::append(*endCap_);
    }
    removeCaps();
}

// --- Curve editing ---

template <class T> void QuadMesh<T>::append(const Curve<T>& curve)
{
    // An empty mesh accepts any size, and that curve then sets the curve size.
    if (this->height() > 0 && curve.size() != getCurveSize())
        throwError<SizeError>("void QuadMesh<T>::append(const Curve<T>&)", badCurveSize);
    removeEndCap();
    this->appendLayer(curve);
}

template <class T> void QuadMesh<T>::insert(const unsigned int index, const Curve<T>& curve)
{
    if (this->height() > 0 && curve.size() != getCurveSize())
        throwError<SizeError>("void QuadMesh<T>::insert(const unsigned int,const Curve<T>&)",
                              badCurveSize);
    if (index == 0) removeBeginCap();
    // Example: with height 3, index 3 inserts after the last curve, so the end cap goes; index 0
    // drops the begin cap.
    if (index == static_cast<unsigned int>(this->height())) removeEndCap();
    CurveStack<T>::insert(index, curve);
}

template <class T> void QuadMesh<T>::prepend(const Curve<T>& curve)
{
    if (this->height() > 0 && curve.size() != getCurveSize())
        throwError<SizeError>("void QuadMesh<T>::prepend(const Curve<T>&)", badCurveSize);
    removeBeginCap();
    this->prependLayer(curve);
}

// Explicit instantiations for each geometry type, matching the header's extern declarations.
#define VOXIRA_INSTANTIATE_QUAD_MESH(T) template class QuadMesh<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_QUAD_MESH)
#undef VOXIRA_INSTANTIATE_QUAD_MESH

} // namespace voxira
