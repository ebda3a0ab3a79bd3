/*
 * Runs the external encoder synchronously through QProcess. The program name lives in one
 * function-local static shared by program and setProgram. isAvailable probes the program. encode
 * builds its arguments with encodeArguments and succeeds only when the process starts, exits
 * normally with code 0 and leaves a non-empty output file; on failure the last lines of the error
 * output become the error text.
 */
#include "gui/windows/viewer/VideoEncoder.h"

#include <QFileInfo>
#include <QProcess>

namespace voxira {

namespace {

QString& programName()
{
    // Initialised on first use; a name set by setProgram holds for the rest of the process and for
    // every caller.
    static QString name = QStringLiteral("ffmpeg");
    return name;
}

// The end of the error output shown to the user.
constexpr int errorTailLines = 8;

QString lastLines(const QString& text, int count)
{
    QStringList lines = text.trimmed().split(QLatin1Char('\n'));
    if (lines.size() > count) lines = lines.mid(lines.size() - count);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString VideoEncoder::program()
{
    return programName();
}

void VideoEncoder::setProgram(const QString& name)
{
    programName() = name;
}

bool VideoEncoder::isAvailable()
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program(), {QStringLiteral("-L")});
    // A program that cannot be started counts as unavailable.
    if (!process.waitForStarted()) return false;
    // -1 waits without a time limit, so a program that never ends blocks the caller.
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

int VideoEncoder::outputFrameRate(int frameRate, const QString& output)
{
    // The suffix test ignores case, so "clip.MPG" also counts.
    const bool mpeg1 =
        QFileInfo(output).suffix().compare(QLatin1String("mpg"), Qt::CaseInsensitive) == 0;
    // Example: 10 fps into a.mpg is written at 24 fps, 25 fps stays 25, and 10 fps into a.mp4
    // stays 10.
    return mpeg1 && frameRate < 20 ? 24 : frameRate;
}

QStringList VideoEncoder::encodeArguments(const QString& frameDirectory, int frameRate,
                                          const QString& output)
{
    const QString rate = QString::number(frameRate);
    // The first -r sets the rate at which the frames are read, and the second sets the output
    // rate; -an drops audio and -y overwrites an existing output.
    return {QStringLiteral("-nostdin"),
            QStringLiteral("-r"),
            rate,
            QStringLiteral("-i"),
            frameDirectory + QStringLiteral("/%04d.png"),
            QStringLiteral("-an"),
            QStringLiteral("-r"),
            QString::number(outputFrameRate(frameRate, output)),
            QStringLiteral("-b:v"),
            QStringLiteral("10000k"),
            QStringLiteral("-y"),
            output};
}

bool VideoEncoder::encode(const QString& frameDirectory, int frameRate, const QString& output,
                          QString* errorText)
{
    QProcess process;
    // Only standard output is discarded; the error output stays readable for the failure text.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program(), encodeArguments(frameDirectory, frameRate, output));
    if (!process.waitForStarted()) {
        if (errorText) *errorText = process.errorString();
        return false;
    }
    process.waitForFinished(-1);
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    // A missing output file has size 0 for QFileInfo, so it fails this test like an empty one.
    const bool succeeded = process.exitStatus() == QProcess::NormalExit &&
                           process.exitCode() == 0 && QFileInfo(output).size() > 0;
    if (!succeeded && errorText) *errorText = lastLines(errors, errorTailLines);
    return succeeded;
}

} // namespace voxira
