#pragma once

#include <QMetaType>

namespace voxira {

// What the automatic registration is asked to do: the current slice or all slices.
class VxAutomaticRegistrationConfig {
public:
    VxAutomaticRegistrationConfig() = default;

    void setAllSlices(bool all) { allSlices_ = all; }
    bool getAllSlices() const { return allSlices_; }

private:
    bool allSlices_ = false;
};

} // namespace voxira

Q_DECLARE_METATYPE(voxira::VxAutomaticRegistrationConfig)
