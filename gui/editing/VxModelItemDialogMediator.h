#pragma once

#include <QObject>

#include "gui/shell/VxEventClient.h"

class QPushButton;

namespace voxira {

class ModelItem;
class VxModelItemDialog;
class VxModelItemPropertiesEditor;
class VxModelNameEditor;
class VxModelPropertiesEditor;

// Runs the model item dialog: shows the item's values over its model's defaults, enables
// the buttons from what would be stored, and records each change as one undo step.
class VxModelItemDialogMediator : public QObject, public VxEventClient {
    Q_OBJECT

public:
    explicit VxModelItemDialogMediator(VxModelItemDialog* dialog);
    ~VxModelItemDialogMediator() override;

    void setItem(ModelItem* item);

public slots:
    void stateChange();
    void apply();
    void cancel();
    void applyAndClose();
    void restoreDefaults();

private:
    template <class Work> void guard(Work&& work);
    // Records the shown values that differ from the defaults as one undo step.
    void store();

    ModelItem* item_ = nullptr;
    VxModelItemDialog* dialog_;
    VxModelNameEditor* nameEditor_;
    VxModelPropertiesEditor* propertiesEditor_;
    VxModelItemPropertiesEditor* itemPropertiesEditor_;
    QPushButton* defaults_;
    QPushButton* apply_;
    QPushButton* cancel_;
    QPushButton* ok_;
};

} // namespace voxira
