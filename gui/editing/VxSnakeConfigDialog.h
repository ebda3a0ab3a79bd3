#pragma once

#include <QDialog>

#include "gui/editing/VxSnakeConfig.h"

namespace voxira {

class VxSnakeConfigEditor;

// "Snake parameters": the snake configuration editor with Cancel and OK.
class VxSnakeConfigDialog : public QDialog {
    Q_OBJECT
public:
    VxSnakeConfigDialog();
    ~VxSnakeConfigDialog() override;

    void setConfig(const VxSnakeConfig& config);
    VxSnakeConfig getConfig() const;

    VxSnakeConfigEditor* getEditor() const { return editor_; }

private:
    VxSnakeConfigEditor* editor_;
};

} // namespace voxira
