#pragma once

#include <QImage>
#include <QRectF>
#include <QTransform>

#include "gui/shell/CanvasMode.h"
#include "gui/views/VxImageWidgetCanvas.h"
#include "gui/views/VxItemLayerTexture.h"

class QPainter;

namespace voxira {

class ModelItem;
class StackSlice;

// The canvas of a slice view: the served slice image drawn with OpenGL, then the slice's
// model items (contours, lines and point sets, with their selected vertices) drawn over it
// with a QPainter in image pixel coordinates. The canvas mode chooses images, items or both.
// The slice and its items belong to the stack.
class VxSliceWidgetCanvas : public VxImageWidgetCanvas {
    Q_OBJECT
public:
    explicit VxSliceWidgetCanvas(QWidget* parent = nullptr);
    ~VxSliceWidgetCanvas() override;

    // Forgets the slice, then puts the view origin back to (0, 0).
    void clear() override;

    virtual void setSlice(StackSlice* slice);
    // Every item of the slice that may show in the canvas, in the slice's order, on any painter
    // set to imageTransform().
    virtual void drawItems(const StackSlice& slice, QPainter& painter);
    // Draws the items with Qt's raster engine into a layer of the canvas's size, then blends
    // the layer's inked tiles over the current OpenGL frame (VxItemLayerTexture): a draw call
    // per line, rectangle and marker would be slow in software OpenGL.
    virtual void paintItems(const StackSlice& slice);
    // The same layer drawn onto painter in widget pixels.
    void drawItemLayer(const StackSlice& slice, QPainter& painter);

    // ProgramError "No slice in this canvas" without a slice.
    StackSlice& getSlice();
    const StackSlice& getSlice() const;
    bool hasSlice() const { return slice_ != nullptr; }

    // Stored only: the caller redraws.
    void setCanvasMode(CanvasMode mode) { mode_ = mode; }
    CanvasMode getCanvasMode() const { return mode_; }

    // One item, as a point set or a curve, then its selection markers.
    void drawItem(const ModelItem& item, QPainter& painter);
    // Markers in widget pixels at the selected vertices: a yellow circle on vertex 0, white
    // squares on the others.
    void drawSelectedVertices(const ModelItem& item, QPainter& painter);

    // Image pixels to widget pixels: a vertex lands on the centre of its displayed pixel.
    QTransform imageTransform() const;

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    // The part of the image in view, in image pixels.
    QRectF visibleImageRect() const;
    // False when nothing the item draws can reach the view.
    bool mayShow(const ModelItem& item, const QRectF& view) const;
    // Frees the layer's texture in the widget's context.
    void releaseLayerTexture();
    // The items drawn into itemLayer_, which is cleared first.
    void renderItemLayer(const StackSlice& slice);

    StackSlice* slice_ = nullptr;
    QImage itemLayer_;
    VxItemLayerTexture layerTexture_;
    // True when the layer's ink lies within layerTexture_'s last runs: clearing those clears
    // the layer.
    bool layerInkInRuns_ = false;
    CanvasMode mode_ = CanvasModeImagesAndItems;
};

} // namespace voxira
