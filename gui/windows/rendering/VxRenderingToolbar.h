#pragma once

#include <QFrame>

class QToolButton;

namespace voxira {

// The tool buttons of the rendering window: home pose, random rotation, snapshot, video
// start, and the previous and next open stack.
class VxRenderingToolbar : public QFrame {
    Q_OBJECT

public:
    explicit VxRenderingToolbar(QWidget* parent = nullptr);

    QToolButton* getVideoButton() const { return videoButton_; }

signals:
    void homeClicked();
    void snapshotClicked();
    void randClicked();
    void videoStartClicked();
    void previousStackClicked();
    void nextStackClicked();

public slots:
    // The video button stays a plain push button.
    void recClicked();

private:
    QToolButton* videoButton_ = nullptr;
};

} // namespace voxira
