#pragma once

#include <QAbstractItemView>
#include <QWidget>

#include <vector>

#include "gui/shell/VxEventClient.h"

class QLabel;
class QListWidget;

namespace voxira {

class VxStack;

// The open stacks by name, in the order they were added, with their count above. The
// stacks are not owned; owners add and remove them.
class VxStackListWidget : public QWidget, private VxEventClient {
    Q_OBJECT

public:
    explicit VxStackListWidget(QWidget* parent = nullptr);

    void addStack(VxStack* stack);
    void removeStack(VxStack* stack);
    // Select without emitting selectionChanged().
    void selectStack(VxStack* stack);
    void unselectAll();
    void setSelectionMode(QAbstractItemView::SelectionMode mode);
    std::vector<VxStack*> getSelectedStacks() const;
    void updateLabel();

    QListWidget* getListWidget() const { return list_; }

signals:
    void selectionChanged();

private:
    void stackNameEvent(VxStackNameEvent& event) override;

    QListWidget* list_;
    QLabel* label_;
};

} // namespace voxira
