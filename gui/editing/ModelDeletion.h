#pragma once

#include <vector>

class QWidget;

namespace voxira {

class Model;
class Stack;
class VxHistoryStep;

// Deletes the model of the stack through a VxModelDeletionAction applied and pushed into the
// open step, so that actions already in the history never see it freed. When a receiver of
// the deletion event throws, the model stays in the stack, nothing is pushed and the error
// goes on.
void pushModelDeletion(VxHistoryStep& step, Stack& stack, Model* model);

// Asks, in a "Confirm deletion" box with "Delete" (the default) and "Cancel", before models
// that hold items are deleted; true when the user chose "Delete" or no model holds an item.
bool confirmModelDeletion(QWidget* parent, const std::vector<Model*>& models);

} // namespace voxira
