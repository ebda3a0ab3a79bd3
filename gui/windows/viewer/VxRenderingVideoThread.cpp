/*
 * Each run saves the borrowed image as one numbered PNG on the worker thread; encode hands the
 * directory, rate and movie name to VideoEncoder.
 */
#include "gui/windows/viewer/VxRenderingVideoThread.h"

#include <QImage>

#include "gui/windows/viewer/VideoEncoder.h"

namespace voxira {

QString VxRenderingVideoThread::frameFileName() const
{
    // Index 7 gives DIR/0007.png.
    return QStringLiteral("%1/%2.png").arg(directory).arg(index, 4, 10, QLatin1Char('0'));
}

void VxRenderingVideoThread::run()
{
    written = image != nullptr && image->save(frameFileName(), "PNG");
}

bool VxRenderingVideoThread::encode(QString* errorText) const
{
    return VideoEncoder::encode(directory, frameRate, fileName, errorText);
}

} // namespace voxira
