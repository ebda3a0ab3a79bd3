#pragma once

#include <QList>
#include <QObject>

#include "core/gl/PainterGL.h"

class QTimer;

namespace voxira {

// Plays a list of painters (not owned) as the frames of a film: each tick shows a window of
// step consecutive shape viewer painters, hides the others and moves the window on, either
// looping or turning back at the ends. Frames of other kinds are left alone.
class ViewerAnimation : public QObject {
    Q_OBJECT

public:
    ViewerAnimation();
    ~ViewerAnimation() override;

    void setPainters(const QList<PainterGL<float>*>& painters) { frames = painters; }
    const QList<PainterGL<float>*>& getPainters() const { return frames; }
    void setLoop(bool l) { loop = l; }
    bool isLoop() const { return loop; }
    void setStep(int s) { step = s; }
    int getStep() const { return step; }
    // A new value retimes a running timer at once; a negative one counts as 0 ms.
    void setInterval(int milliseconds);
    int getInterval() const { return interval; }
    int getCurrentIndex() const { return index; }
    bool isForward() const { return forward; }
    bool isActive() const;
    // Stops a running animation; otherwise starts it at frame 0 going forward.
    void toggle();

signals:
    void currentIndexChanged(int index);

public slots:
    void makeOneStep();
    void setCurrentIndex(int i);

private:
    QList<PainterGL<float>*> frames;
    int index = 0;
    int step = 2;
    bool loop = false;
    QTimer* timer;
    int interval = 50;
    bool forward = true;
};

} // namespace voxira
