#pragma once

#include <memory>
#include <string>

#include "core/stack/ModelItemOwner.h"
#include "core/stack/ModelItemProperties.h"
#include "core/stack/ModelProperties.h"
#include "core/stack/SnakeConfig.h"

namespace voxira {

// A named group of model items drawn on the slices of a stack and reconstructed together:
// the model-wide properties, the display defaults of its items and, once set, the snake
// parameters last used on it. The model owns its items through its item list.
class Model : public ModelItemOwner {
public:
    // "<model>"; Polygon, Surface, transparency 255, brilliancy 32, mesh 100 x 100, no
    // economic rendering, caps undefined; item defaults red, thickness 1, point size 3,
    // Sphere, filled in, visible; no snake parameters.
    Model();
    ~Model() override;

    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    // Replaces the properties: exactly the values p defines are defined afterwards.
    void setProperties(const ModelProperties& p) { properties_ = p; }
    ModelProperties& getProperties() { return properties_; }
    const ModelProperties& getProperties() const { return properties_; }

    void setItemProperties(const ModelItemProperties& p) { itemProperties_ = p; }
    ModelItemProperties& getItemProperties() { return itemProperties_; }
    const ModelItemProperties& getItemProperties() const { return itemProperties_; }

    bool hasSnakeConfig() const { return snakeConfig_ != nullptr; }
    // Copies the seven snake parameters of config (of a derived class too) into the model's
    // own plain configuration, created on the first call.
    void setSnakeConfig(const SnakeConfig& config);
    // Null until setSnakeConfig.
    SnakeConfig* getSnakeConfig() { return snakeConfig_.get(); }
    const SnakeConfig* getSnakeConfig() const { return snakeConfig_.get(); }

    // For a Polygon model: some item of this model on the slice of an item of other
    // encloses a vertex of that item. False for other primitives.
    bool encloses(const ModelItemOwner& other) const;

private:
    std::string name_ = "<model>";
    ModelProperties properties_;
    ModelItemProperties itemProperties_;
    std::unique_ptr<SnakeConfig> snakeConfig_;
};

} // namespace voxira
