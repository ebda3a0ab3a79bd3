#pragma once

#include <QOpenGLWidget>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

#include "gui/windows/viewer/VxCreateVideoDialog.h"

class QTemporaryDir;
class QTimer;

namespace voxira {

class VxRenderingVideoThread;

// Films an OpenGL view: while recording, a timer grabs the view at the frame rate and
// writes each frame as a numbered PNG file into a temporary directory of its own; Stop asks
// for the movie file and has the encoder make it. Never shown: a widget only to parent the
// save dialog.
class VxRenderingVideo : public QWidget {
    Q_OBJECT

public:
    VxRenderingVideo();
    ~VxRenderingVideo() override;

    // Films canvas (not owned) and opens the control dialog, or raises the open one.
    void openDialog(QOpenGLWidget* canvas);
    void createDialog();

    VxCreateVideoDialog* getDialog() const { return dialog; }
    QTimer* getTimer() const { return timer; }
    // Empty while no recording holds frames.
    QString getFrameDirectory() const;
    int getFrameCount() const { return frameCount; }
    int getFrameRate() const { return frameRate; }
    bool isRecording() const;

public slots:
    void saveImage();
    void runVideo();
    void stopVideo();
    void cleanVideo();
    void setFrame(int rate);

private:
    bool makeFrameDirectory();
    void removeFrames();

    QTimer* timer;
    QPointer<VxCreateVideoDialog> dialog;
    QPointer<QOpenGLWidget> canvas;
    std::unique_ptr<VxRenderingVideoThread> thread;
    std::unique_ptr<QTemporaryDir> frameDirectory;
    QString saveDirectory;
    int frameCount = 0;
    int frameRate = 20;
};

} // namespace voxira
