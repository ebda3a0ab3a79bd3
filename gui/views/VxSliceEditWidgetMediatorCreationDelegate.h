#pragma once

#include <QPoint>

#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

class QString;

namespace voxira {

class ModelItem;

// Draws a new item of a model by hand: a closed contour, an open contour or a point set, by
// the model's primitive. While it runs it takes every input event of the canvas; the item
// lives outside the stack, shown as the canvas's edited item, until it is applied as one
// undo step.
class VxSliceEditWidgetMediatorCreationDelegate : public VxSliceEditWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorCreationDelegate(VxSliceEditToolEnvironment* environment);
    // A creation still running is discarded.
    ~VxSliceEditWidgetMediatorCreationDelegate() override;

    // Ends the tool without the item's fate: apply() and cancel() settle it first; an item
    // still held then is discarded.
    void deactivate() override;

    // Appends the pixel under the widget position; false (nothing added) outside the image
    // or before the image has arrived. A repeat of the last vertex is not added.
    bool addPoint(const QPoint& position);
    // The last vertex goes; with one vertex left the creation is cancelled.
    void removeLastPoint();

    // The item being built; null when idle.
    const ModelItem* getItem() const { return item_; }

public slots:
    // Starts a creation for the stack's model of that exact name; nothing happens for a
    // name that names no model. ProgramError when already active or without a slice.
    void activate(const QString& modelName);
    // Puts the item into the stack as one undo step and ends the creation.
    void apply();
    // Abandons the creation; nothing when idle.
    void cancel();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void tabletMoveEvent(QTabletEvent* event) override;
    void tabletPressEvent(QTabletEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    using VxSliceEditWidgetMediatorDelegate::activate;

    // The primitive of the item's model; Unknown when it has none.
    int primitive() const;
    // Deletes the item and takes it off the canvas.
    void discardItem();
    // Builds the undo step; the item is handed over or discarded.
    void commitItem();
    // Pen input strong enough to draw.
    static bool isDrawingPen(const QTabletEvent* event);

    ModelItem* item_ = nullptr;
};

} // namespace voxira
