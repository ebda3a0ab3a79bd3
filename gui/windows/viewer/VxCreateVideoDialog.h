#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace voxira {

class QInputBox;

// The modeless control of a recording: the frame rate, the number of frames and the
// duration so far, and the Cancel, Record and Stop buttons.
class VxCreateVideoDialog : public QDialog {
    Q_OBJECT

public:
    explicit VxCreateVideoDialog(QWidget* parent = nullptr);

    int getFrameRate() const;
    // n frames and n / frame rate whole seconds.
    void setNumFrames(int n);

    QPushButton* getRecordButton() const { return recordButton; }
    QPushButton* getStopButton() const { return stopButton; }
    QPushButton* getCancelButton() const { return cancelButton; }
    QInputBox* getFrameRateBox() const { return frameRateBox; }
    QLabel* getFrameCountLabel() const { return frameCountLabel; }
    QLabel* getDurationLabel() const { return durationLabel; }

signals:
    void videoStartClicked();
    void videoStopClicked();
    void frameChanged(int rate);

public slots:
    void startClicked();
    void stopClicked();

private:
    QPushButton* recordButton;
    QPushButton* stopButton;
    QPushButton* cancelButton;
    QInputBox* frameRateBox;
    QLabel* frameCountLabel;
    QLabel* durationLabel;
};

} // namespace voxira
