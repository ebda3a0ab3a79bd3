#pragma once

#include "gui/views/VxSliceWidgetCanvas.h"

class QLine;

namespace voxira {

// The canvas of the slice edit view: the slice's items, then the item being built by a tool
// (not yet in the stack) and the guide line of a cut. Neither is owned.
class VxSliceEditWidgetCanvas : public VxSliceWidgetCanvas {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetCanvas(QWidget* parent = nullptr);
    ~VxSliceEditWidgetCanvas() override;

    // Stored only: the caller redraws.
    void setEditedItem(ModelItem* item) { editedItem_ = item; }
    ModelItem* getEditedItem() const { return editedItem_; }
    void setLine(QLine* line) { line_ = line; }
    QLine* getLine() const { return line_; }

    void drawItems(const StackSlice& slice, QPainter& painter) override;

private:
    ModelItem* editedItem_ = nullptr;
    QLine* line_ = nullptr;
};

} // namespace voxira
