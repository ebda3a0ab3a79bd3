#pragma once

class QObject;
class QString;

namespace voxira {

class StackSlice;
class VxActionHistory;
class VxSliceEditWidgetCanvas;

// What an editing tool of the slice edit view may reach of the view around it, and nothing
// more: the canvas it filters events of, maps positions on and draws its provisional item or
// line on (the shown slice is the canvas's); the undo history of a slice; the mode word of the
// status bar; the navigation lock; and the edit actions, which are suspended while a tool runs
// with events processed. Prompts go through the installed VxPrompter, parented to the canvas.
// The slice edit mediator implements it for the view; a test may give a small one of its own,
// so that a tool runs without the view.
class VxSliceEditToolEnvironment {
public:
    virtual ~VxSliceEditToolEnvironment() = default;

    // The parent of the tools; they go with it.
    virtual QObject* getToolOwner() = 0;
    // Set before a tool is created and kept for the tool's life.
    virtual VxSliceEditWidgetCanvas* getSliceEditCanvas() const = 0;
    // The history that records the edits of the slice (std::bad_cast where the slice's stack
    // keeps none of the expected kind).
    virtual VxActionHistory& getSliceHistory(StackSlice& slice) = 0;
    // Shown when there is a status bar; nothing otherwise.
    virtual void setModeText(const QString& text) = 0;
    // While locked, the view keeps to the shown slice.
    virtual void requestLock(bool locked) = 0;
    // While suspended, every edit action but "Cancel" is off.
    virtual void suspendEditActions(bool suspended) = 0;
};

} // namespace voxira
