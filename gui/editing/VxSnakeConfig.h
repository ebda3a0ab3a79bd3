#pragma once

#include "core/stack/SnakeConfig.h"

namespace voxira {

// The snake parameters plus the two choices about running over the stack's slices.
class VxSnakeConfig : public SnakeConfig {
public:
    VxSnakeConfig() = default;
    // The seven parameters; both choices off.
    explicit VxSnakeConfig(const SnakeConfig& config) : SnakeConfig(config) {}
    VxSnakeConfig(const VxSnakeConfig&) = default;
    VxSnakeConfig& operator=(const VxSnakeConfig&) = default;
    ~VxSnakeConfig() override;

    void setRunOnEverySlice(bool all) { allSlices_ = all; }
    bool isRunOnEverySlice() const { return allSlices_; }
    void setUsePropagation(bool propagation) { propagation_ = propagation; }
    bool isUsePropagation() const { return propagation_; }

private:
    bool allSlices_ = false;
    bool propagation_ = false;
};

} // namespace voxira
