#pragma once

namespace voxira {

// The parameters of a snake (active contour) run: the edge threshold and search range along
// each vertex normal, the two regularisation weights, the alpha of the gradient, the adaptive
// flag and the image reduction factor. Setters store values unchecked.
class SnakeConfig {
public:
    SnakeConfig() = default;
    SnakeConfig(const SnakeConfig&) = default;
    SnakeConfig& operator=(const SnakeConfig&) = default;
    virtual ~SnakeConfig();

    void setThreshold(float threshold) { threshold_ = threshold; }
    float getThreshold() const { return threshold_; }
    void setSearchRange(int range) { searchRange_ = range; }
    int getSearchRange() const { return searchRange_; }
    void setRegMin(float weight) { regMin_ = weight; }
    float getRegMin() const { return regMin_; }
    void setRegMax(float weight) { regMax_ = weight; }
    float getRegMax() const { return regMax_; }
    void setAlpha(float alpha) { alpha_ = alpha; }
    float getAlpha() const { return alpha_; }
    void setAdaptive(bool adaptive) { adaptive_ = adaptive; }
    bool isAdaptive() const { return adaptive_; }
    void setScale(int scale) { scale_ = scale; }
    int getScale() const { return scale_; }

private:
    float threshold_ = 20.0f;
    int searchRange_ = 100;
    float regMin_ = 0.5f;
    float regMax_ = 1.0f;
    float alpha_ = 1.0f;
    bool adaptive_ = false;
    int scale_ = 1;
};

} // namespace voxira
