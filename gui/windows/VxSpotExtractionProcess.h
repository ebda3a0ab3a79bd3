#pragma once

namespace voxira {

class VxSliceEditWidgetCanvas;
class VxStack;

// Finds spots in the slices of a stack. It does nothing yet.
class VxSpotExtractionProcess {
public:
    void setCanvas(VxSliceEditWidgetCanvas* canvas) { canvas_ = canvas; }
    void run(VxStack& /*stack*/) {}

private:
    VxSliceEditWidgetCanvas* canvas_ = nullptr;
};

} // namespace voxira
