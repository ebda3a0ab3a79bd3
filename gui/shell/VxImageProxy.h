#pragma once

#include <QList>
#include <QPointer>
#include <QSize>

#include "core/stack/PixelCalibration.h"
#include "gui/shell/VxImageServer.h"
#include "gui/shell/VxProgressProxy.h"

namespace voxira {

class Image;
class ImageSource;

// A view's handle on a served image: names an image source, asks its server for it, lists
// the images the request hands over (the full or fitted image first, then the halved copies,
// largest first; owned by the request) and announces each arrival with imageChanged(). It
// relays the request's progress to its own monitors. GUI thread only.
class VxImageProxy : public VxProgressProxy {
    Q_OBJECT
public:
    VxImageProxy();
    ~VxImageProxy() override;

    // Forgets images, size, source and server, leaving the server.
    virtual void reset();
    virtual const ImageSource* getImageSource() const { return imageSource_; }
    bool hasImageSource() const { return imageSource_ != nullptr; }
    // A new source empties the list, takes the source's size and requests its image.
    void setImageSource(const ImageSource* source);
    // Asks the server for the image, when there is a server and a source.
    void request();

    void setImageServer(VxImageServer* server);
    void unsetImageServer();
    void leaveServer();
    VxImageServer& getImageServer();
    bool hasImageServer() const { return !server_.isNull(); }

    // Called by the request: appends the image unless listed, and signals in both cases.
    void addImage(Image* image);
    // Called by a request that goes: empties the list without a signal.
    void clearImages() { images_.clear(); }
    bool hasImage() const { return !images_.isEmpty(); }
    const QList<Image*>& getImages() const { return images_; }
    const Image& getImage() const;
    Image& getImage();
    // The smallest copy still wider than the given width (the first image when none is).
    const Image& getImage(const QSize& size) const;

    QSize& getSize() { return size_; }
    const QSize& getSize() const { return size_; }
    void setSize(const QSize& size) { size_ = size; }
    bool hasSize() const { return size_.width() != 0 || size_.height() != 0; }
    bool isSizeNull() const { return size_.width() == 0 && size_.height() == 0; }
    void clearSize() { size_ = QSize(0, 0); }

    void setPixelCalibration(const PixelCalibration& calibration) { calibration_ = calibration; }
    const PixelCalibration& getPixelCalibration() const { return calibration_; }

signals:
    void imageChanged();

private:
    const ImageSource* imageSource_ = nullptr;
    QList<Image*> images_;
    QSize size_;
    PixelCalibration calibration_;
    // A server may go first (a closed stack): the proxy then has none.
    QPointer<VxImageServer> server_;
};

} // namespace voxira
