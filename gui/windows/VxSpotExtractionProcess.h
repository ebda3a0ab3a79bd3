#pragma once

namespace voxira {

class VxSliceEditCanvas;
class VxStack;

// Finds spots in the slices of a stack. It does nothing yet.
class VxSpotExtractionProcess {
public:
    void setCanvas(VxSliceEditCanvas* canvas) { canvas_ = canvas; }
    void run(VxStack& /*stack*/) {}

private:
    VxSliceEditCanvas* canvas_ = nullptr;
};

} // namespace voxira
