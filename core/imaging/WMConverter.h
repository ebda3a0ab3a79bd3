#pragma once

#include <string>

#include "core/foundation/Vector.h"

namespace voxira {

template <class T> class BoundingBox;
template <class T> class Vertices;
class SliceTransform;

// Maps integer pixel positions between a world rectangle and a model rectangle so that the
// first and the last pixel of each side fall onto each other, halves rounded upwards. The
// registration views use it between a slice image and the reduced copy they display.
//
// A rectangle less than 2 pixels wide (high) on either side has no scale: every x (y) then
// converts to the origin of the other rectangle, and lengths across a width of 0 to 0.
class WMConverter {
public:
    WMConverter() = default;
    virtual ~WMConverter();

    void setWorld(int x, int y, int width, int height);
    void setModel(int x, int y, int width, int height);
    int getWorldX() const { return worldX_; }
    int getWorldY() const { return worldY_; }
    int getWorldWidth() const { return worldWidth_; }
    int getWorldHeight() const { return worldHeight_; }
    int getModelX() const { return modelX_; }
    int getModelY() const { return modelY_; }
    int getModelWidth() const { return modelWidth_; }
    int getModelHeight() const { return modelHeight_; }

    int worldToModelX(int x) const;
    int worldToModelY(int y) const;
    int modelToWorldX(int x) const;
    int modelToWorldY(int y) const;

    // Elements 0 and 1 are x and y; further ones are ignored. SizeError for fewer than two.
    Vector<int> worldToModel(const Vector<int>& point) const;
    Vector<int> modelToWorld(const Vector<int>& point) const;
    // Both corners converted; an unset box stays unset.
    BoundingBox<int> worldToModel(const BoundingBox<int>& box) const;
    BoundingBox<int> modelToWorld(const BoundingBox<int>& box) const;
    // Every vertex converted, in list order, onto a new server of the source's dimension.
    Vertices<int> worldToModel(const Vertices<int>& points) const;
    Vertices<int> modelToWorld(const Vertices<int>& points) const;
    // The shift converted like a position, the angle kept.
    SliceTransform worldToModel(const SliceTransform& transform) const;
    SliceTransform modelToWorld(const SliceTransform& transform) const;

    // Scaled by the ratio of the widths alone, in unsigned arithmetic, truncated.
    unsigned int worldToModelLength(unsigned int length) const;
    unsigned int modelToWorldLength(unsigned int length) const;

    // The title on its own line (when not empty), then the world and the model rectangle, to
    // the standard output.
    void print(const std::string& title) const;

private:
    // World to model when toModel is set, else model to world.
    int convertX(int x, bool toModel) const;
    int convertY(int y, bool toModel) const;
    Vector<int> convertPoint(const Vector<int>& point, bool toModel, const char* where) const;
    BoundingBox<int> convertBox(const BoundingBox<int>& box, bool toModel, const char* where) const;
    Vertices<int> convertPoints(const Vertices<int>& points, bool toModel, const char* where) const;
    SliceTransform convertTransform(const SliceTransform& transform, bool toModel) const;

    int worldX_ = 0;
    int worldY_ = 0;
    int worldWidth_ = 0;
    int worldHeight_ = 0;
    int modelX_ = 0;
    int modelY_ = 0;
    int modelWidth_ = 0;
    int modelHeight_ = 0;
};

} // namespace voxira
