#pragma once

#include <QCoreApplication>
#include <QTest>
#include <QToolBar>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/foundation/ProgressMonitor.h"
#include "core/imaging/Colormap.h"
#include "core/imaging/Image.h"
#include "core/imaging/ImageSourceFile.h"
#include "gui/shell/BlackWhiteDoubleSlider.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/shell/VxImageServer.h"
#include "gui/shell/VxImageServerData.h"
#include "gui/views/VxImageWidget.h"
#include "gui/views/VxImageWidgetCanvas.h"
#include "gui/views/VxImageWidgetMediator.h"
#include "gui/views/VxImageWidgetStatusBar.h"
#include "tests/support/TempDir.h"

namespace voxira::testing {

// An image whose pixel bytes follow (row * 7 + column * 3 + byte) modulo 251.
inline Image viewsPatternImage(int cols, int rows, int depth)
{
    Image image(cols, rows, depth);
    unsigned char* data = image.getData();
    const int bpp = image.getBytesPerPixel();
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            for (int b = 0; b < bpp; ++b)
                data[(static_cast<long>(i) * cols + j) * bpp + b] =
                    static_cast<unsigned char>((i * 7 + j * 3 + b) % 251);
    return image;
}

// A colormap of 256 entries: grey (i, i, i) or coloured (i, 255 - i, i / 2).
inline Colormap viewsColormap(bool grey)
{
    Colormap map(256);
    for (int i = 0; i < 256; ++i) {
        map.getRed()[i] = static_cast<unsigned char>(i);
        map.getGreen()[i] = static_cast<unsigned char>(grey ? i : 255 - i);
        map.getBlue()[i] = static_cast<unsigned char>(grey ? i : i / 2);
    }
    return map;
}

// A TIFF file in the directory and an image source naming it.
inline std::unique_ptr<ImageSourceFile> viewsTiffSource(const TempDir& dir, const std::string& name,
                                                        const Image& image)
{
    image.save(name, dir.path(), true);
    auto source = std::make_unique<ImageSourceFile>();
    source->setFilename(dir.file(name));
    return source;
}

// Runs the event loop, deferred deletions included, until the condition holds.
inline bool viewsWaitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return condition();
        },
        20000);
}

// Blocks the reporting thread in its first progress report until released, so that a test
// holds a request in its reading state.
class ViewsBlockingMonitor : public ProgressMonitor {
public:
    using ProgressMonitor::subjectProgressed;
    void subjectProgressed(unsigned int, unsigned int) override
    {
        std::unique_lock<std::mutex> lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
    }
    bool hasEntered()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return entered_;
    }
    void release()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool released_ = false;
};

// A request that hands its reader a blocking monitor when the server asks for one.
class ViewsTestRequest : public VxImageServerData {
public:
    ViewsTestRequest(VxImageServer& server, ViewsBlockingMonitor* monitor)
        : VxImageServerData(server), monitor_(monitor)
    {
    }

protected:
    void prepareReader(VxImageReader& reader) override
    {
        VxImageServerData::prepareReader(reader);
        if (monitor_) reader.attach(monitor_);
    }

private:
    ViewsBlockingMonitor* monitor_;
};

// A server whose next new request blocks in its reading while blockNext is set.
class ViewsTestServer : public VxImageServer {
public:
    VxImageServerData* createRequest(VxImageProxy* proxy) override
    {
        auto* data = new ViewsTestRequest(*this, blockNext);
        blockNext = nullptr;
        data->setImageSource(proxy->getImageSource());
        data->addProxy(proxy);
        ++created;
        return data;
    }
    ViewsBlockingMonitor* blockNext = nullptr;
    int created = 0;
};

// Records the status texts and the end reports a proxy relays.
class ViewsStatusRecorder : public ProgressMonitor {
public:
    using ProgressMonitor::subjectProgressed;
    void subjectProgressed(const std::string& status) override { statuses.push_back(status); }
    void subjectFinished(const std::string&) override { ++finished; }
    void subjectCanceled(const std::string&) override { ++canceled; }
    std::vector<std::string> statuses;
    int finished = 0;
    int canceled = 0;
};

// Sizes of the images a proxy lists, as "colsxrows".
inline std::vector<std::string> viewsImageSizes(const VxImageProxy& proxy)
{
    std::vector<std::string> sizes;
    for (const Image* image : proxy.getImages())
        sizes.push_back(std::to_string(image->getCols()) + "x" + std::to_string(image->getRows()));
    return sizes;
}

// An image widget with status bar, tool bar and levels slider, shown with a canvas of about
// 200 x 100 pixels; show(image) gives it an image without a server.
class ViewsImageWidget {
public:
    ViewsImageWidget()
    {
        widget.setStatusBar(&statusBar);
        widget.setToolBar(&toolBar);
        widget.setLevelsSlider(&slider);
        widget.initialize();
        widget.resize(216, 116);
        widget.show();
        (void)QTest::qWaitForWindowExposed(&widget);
    }
    VxImageWidgetMediator& mediator() { return *widget.getMediator(); }
    VxImageWidgetCanvas& canvas() { return *mediator().getCanvas(); }
    VxImageProxy& proxy() { return *mediator().getImageProxy(); }
    void show(Image& image)
    {
        proxy().setSize(QSize(image.getCols(), image.getRows()));
        proxy().addImage(&image);
    }
    bool enabled(VxImageWidgetMediator::ActionIndex i)
    {
        return mediator().getAction(i)->isEnabled();
    }

    VxImageWidgetStatusBar statusBar;
    QToolBar toolBar;
    BlackWhiteDoubleSlider slider{nullptr};
    VxImageWidget widget;
};

} // namespace voxira::testing
