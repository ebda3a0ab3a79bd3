#pragma once

#include <QListWidget>
#include <QStringList>

namespace voxira {

class Model;
class Stack;

// The model names of a stack, sorted, several selectable at once. Items carry only the
// name; callers map a name back to the first model of that name in the stack.
class VxModelListWidget : public QListWidget {
    Q_OBJECT

public:
    explicit VxModelListWidget(QWidget* parent);
    ~VxModelListWidget() override;

    // The three modifiers emit no itemSelectionChanged().
    void removeSelectedItems();
    void unselectAll();
    void removeAllItems();
    // The texts of the selected items, in the order selectedItems() gives them.
    QStringList getSelectedNames() const;

    // The first model of the stack that bears the name; null when none does.
    static Model* modelOfName(const Stack& stack, const QString& name);
};

} // namespace voxira
