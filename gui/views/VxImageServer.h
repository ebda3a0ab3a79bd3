#pragma once

#include <QSize>

namespace voxira {

// Serves reduced slice images of one stack. Only what its owner sets up so far.
class VxImageServer {
public:
    VxImageServer() = default;

    // Whether requests nobody waits for any more are dropped.
    void setDropOrphans(bool drop) { dropOrphans_ = drop; }
    void setImageSize(QSize size) { imageSize_ = size; }

private:
    bool dropOrphans_ = true;
    QSize imageSize_;
};

} // namespace voxira
