#pragma once

#include "gui/views/VxImageWidgetStatusBar.h"

namespace voxira {

// The status bar of a slice view: the image fields, then a sunken field with the item counts
// of the slice.
class VxSliceWidgetStatusBar : public VxImageWidgetStatusBar {
    Q_OBJECT
public:
    explicit VxSliceWidgetStatusBar(QWidget* parent = nullptr);
    ~VxSliceWidgetStatusBar() override;

    void setItemCountText(const QString& text) { itemCountLabel_->setText(text); }
    QString getItemCountText() const { return itemCountLabel_->text(); }

private:
    QLabel* itemCountLabel_;
};

} // namespace voxira
