#pragma once

#include <QFrame>

class QLabel;

namespace voxira {

class StackSlice;

// The two text lines under a thumbnail: the slice name and its depth; bold on a dark grey
// background while the thumbnail is selected.
class VxPanoramaLabel : public QFrame {
    Q_OBJECT
public:
    explicit VxPanoramaLabel(QWidget* parent = nullptr);
    ~VxPanoramaLabel() override;

    void setSlice(StackSlice& slice);
    void setSelected(bool selected);

    QLabel* getNameLabel() const { return nameLabel_; }
    QLabel* getDepthLabel() const { return depthLabel_; }

private:
    QLabel* nameLabel_;
    QLabel* depthLabel_;
};

} // namespace voxira
