#pragma once

#include "gui/views/VxSliceWidgetStatusBar.h"

namespace voxira {

// The status bar of the slice edit view: the slice fields, then a sunken field with the word
// of the running editing tool.
class VxSliceEditWidgetStatusBar : public VxSliceWidgetStatusBar {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetStatusBar(QWidget* parent = nullptr);
    ~VxSliceEditWidgetStatusBar() override;

    void setModeText(const QString& text) { modeLabel_->setText(text); }
    QString getModeText() const { return modeLabel_->text(); }

private:
    QLabel* modeLabel_;
};

} // namespace voxira
