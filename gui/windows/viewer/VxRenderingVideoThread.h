#pragma once

#include <QString>
#include <QThread>

class QImage;

namespace voxira {

// Writes one frame of a recording, DIR/%04d.png, on its own thread; also runs the encoder
// over the frames of the recording.
class VxRenderingVideoThread : public QThread {
    Q_OBJECT

public:
    VxRenderingVideoThread() = default;

    // The image is borrowed and must live until the thread has finished.
    void setImage(const QImage* i) { image = i; }
    void setIndex(int i) { index = i; }
    void setDirectory(const QString& d) { directory = d; }
    void setFileName(const QString& f) { fileName = f; }
    void setFrameRate(int r) { frameRate = r; }

    // The file that run writes.
    QString frameFileName() const;
    // The last run wrote its frame.
    bool isWritten() const { return written; }

    // Encodes the frames into the file name, waiting for the encoder. On failure errorText
    // gets the end of its error output.
    bool encode(QString* errorText = nullptr) const;

protected:
    void run() override;

private:
    const QImage* image = nullptr;
    QString directory;
    QString fileName;
    int index = 0;
    int frameRate = 20;
    bool written = false;
};

} // namespace voxira
