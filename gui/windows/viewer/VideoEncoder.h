#pragma once

#include <QString>
#include <QStringList>

namespace voxira {

// The external movie encoder, run as a separate process with an argument list (never a
// shell). The program name is "ffmpeg" unless set otherwise.
class VideoEncoder {
public:
    static QString program();
    static void setProgram(const QString& name);

    // Runs the program with "-L", output discarded: true for a normal exit with status 0.
    static bool isAvailable();

    // The arguments that turn the frames DIR/0000.png, DIR/0001.png, ... into the movie.
    // MPEG-1 refuses rates below 20 but 24 fps, so ".mpg" is written at 24 frames per second
    // then, the input rate keeping the duration.
    static QStringList encodeArguments(const QString& frameDirectory, int frameRate,
                                       const QString& output);
    static int outputFrameRate(int frameRate, const QString& output);

    // Encodes and waits for the program: true for a normal exit with status 0 and a
    // non-empty output file. On failure, errorText gets the end of the program's error output.
    static bool encode(const QString& frameDirectory, int frameRate, const QString& output,
                       QString* errorText = nullptr);
};

} // namespace voxira
