#pragma once

#include <QWidget>

class QGroupBox;
class QRadioButton;

namespace voxira {

// Lets the user choose which value of a stack's images a process reads: the intensity or
// one colour component. Grey images and images that use one component fix the choice.
class VxChannelEditor : public QWidget {
    Q_OBJECT

public:
    // The colour kind of a stack's images (the codes of Stack::getImageColorKind): 0 grey,
    // 1 red, 2 green or 3 blue only, 4 colour or mixed, 5 undetermined.
    using ImageColorType = int;

    explicit VxChannelEditor(QWidget* parent = nullptr);
    ~VxChannelEditor() override;

    // Enables the choice for kinds 4 and 5 and fixes it for 0 to 3; other codes change
    // nothing.
    void setColorType(const ImageColorType& type);
    // 0 intensity, 1 red, 2 green, 3 blue.
    int getChannel() const;
    void setSelectorEnabled(bool enabled);

    QGroupBox* selector() const { return group_; }
    QRadioButton* channelButton(int channel) const;

private:
    QGroupBox* group_;
    QRadioButton* intensity_;
    QRadioButton* red_;
    QRadioButton* green_;
    QRadioButton* blue_;
};

} // namespace voxira
