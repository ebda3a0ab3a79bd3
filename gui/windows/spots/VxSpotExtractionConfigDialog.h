#pragma once

#include <QDialog>

#include "gui/windows/spots/VxSpotExtractionConfig.h"

namespace voxira {

class VxChannelEditor;
class VxSpotExtractionConfigEditor;

// "Find spots": the image channel and the settings of a spot extraction, accepted with
// "&Run".
class VxSpotExtractionConfigDialog : public QDialog {
    Q_OBJECT

public:
    VxSpotExtractionConfigDialog();
    ~VxSpotExtractionConfigDialog() override;

    void setConfig(const VxSpotExtractionConfig& config);
    VxSpotExtractionConfig getConfig() const;
    // The colour kind of the stack's images (Stack::getImageColorKind).
    void setImageKind(const int& kind);
    // 0 intensity, 1 red, 2 green, 3 blue.
    int getChannel() const;

    VxSpotExtractionConfigEditor* configEditor() const { return editor; }
    VxChannelEditor* getChannelEditor() const { return channelEditor; }

private:
    VxSpotExtractionConfigEditor* editor;
    VxChannelEditor* channelEditor;
};

} // namespace voxira
