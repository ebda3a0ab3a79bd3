/*
 * Holds a view's image source, size, calibration and received images. It reaches its image server
 * through a guarded pointer that becomes null if the server is destroyed. Setting a source
 * requests the image, and the server's request then calls addImage, which emits imageChanged.
 */
#include "gui/shell/VxImageProxy.h"

#include <vector>

#include "core/foundation/Exception.h"
#include "core/imaging/Image.h"
#include "core/imaging/ImageSource.h"
#include "gui/shell/ImageCanvasGeometry.h"

namespace voxira {

namespace {

const char* const noImageMessage = "This proxy has no image";

} // namespace

VxImageProxy::VxImageProxy() : size_(0, 0) {}

VxImageProxy::~VxImageProxy()
{
    // Qualified call: inside a destructor only this class's reset can run, so overrides never run
    // here.
    VxImageProxy::reset();
}

void VxImageProxy::reset()
{
    images_.clear();
    clearSize();
    // The server is left while server_ still points to it; clearing server_ first would skip
    // removeProxy.
    leaveServer();
    server_ = nullptr;
    imageSource_ = nullptr;
}

void VxImageProxy::setImageSource(const ImageSource* source)
{
    // Setting the same source again neither clears nor requests. A null source gives a 0x0 size,
    // and request then does nothing.
    if (source == imageSource_) return;
    images_.clear();
    imageSource_ = source;
    size_ = source ? QSize(source->getCols(), source->getRows()) : QSize(0, 0);
    request();
}

void VxImageProxy::request()
{
    if (server_ && imageSource_) server_->request(this);
}

void VxImageProxy::setImageServer(VxImageServer* server)
{
    // Switching servers leaves the old one but asks nothing of the new one; request() does that.
    if (server == server_.data()) return;
    leaveServer();
    server_ = server;
}

void VxImageProxy::unsetImageServer()
{
    leaveServer();
    server_ = nullptr;
}

void VxImageProxy::leaveServer()
{
    if (server_) server_->removeProxy(this);
}

VxImageServer& VxImageProxy::getImageServer()
{
    if (!server_)
        throwError<ProgramError>("VxImageServer& VxImageProxy::getImageServer()",
                                 "This proxy has no image server");
    return *server_;
}

void VxImageProxy::addImage(Image* image)
{
    // The signal fires even for an image already listed.
    if (!images_.contains(image)) images_.append(image);
    emit imageChanged();
}

const Image& VxImageProxy::getImage() const
{
    if (images_.isEmpty())
        throwError<ProgramError>("const Image& VxImageProxy::getImage() const", noImageMessage);
    return *images_.first();
}

Image& VxImageProxy::getImage()
{
    if (images_.isEmpty())
        throwError<ProgramError>("Image& VxImageProxy::getImage()", noImageMessage);
    return *images_.first();
}

const Image& VxImageProxy::getImage(const QSize& size) const
{
    if (images_.isEmpty())
        throwError<ProgramError>("const Image& VxImageProxy::getImage(const QSize&) const",
                                 noImageMessage);
    // The widths follow the list order, so the index returned by chooseCopy picks the matching
    // image.
    std::vector<int> widths;
    for (const Image* image : images_)
        widths.push_back(image->getCols());
    return *images_[ImageCanvasGeometry::chooseCopy(widths, size.width())];
}

} // namespace voxira
