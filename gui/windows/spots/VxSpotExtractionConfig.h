#pragma once

#include <string>

#include "core/foundation/Vector.h"

namespace voxira {

// The settings of one spot extraction: which filters run with which radii, the resizing of
// the volume, and how the spots become models. One default record lives for the whole run of
// the program; each accepted dialog replaces it.
class VxSpotExtractionConfig {
public:
    VxSpotExtractionConfig() = default;

    bool getResizeFlag() const { return resizeFlag; }
    void setResizeFlag(bool flag) { resizeFlag = flag; }
    bool getSmoothingFlag() const { return smoothingFlag; }
    void setSmoothingFlag(bool flag) { smoothingFlag = flag; }
    bool getTopHatFlag() const { return topHatFlag; }
    void setTopHatFlag(bool flag) { topHatFlag = flag; }
    bool getIsotropyFlag() const { return isotropyFlag; }
    void setIsotropyFlag(bool flag) { isotropyFlag = flag; }

    // 0 average, 1 median, 2 Gaussian.
    int getSmoothingMethod() const { return smoothingMethod; }
    void setSmoothingMethod(int method) { smoothingMethod = method; }
    // 0 flat (minimum and maximum filters), 1 spherical (grey-level ball).
    int getTopHatShape() const { return topHatShape; }
    void setTopHatShape(int shape) { topHatShape = shape; }
    int getSmoothingRadius() const { return smoothingRadius; }
    void setSmoothingRadius(int radius) { smoothingRadius = radius; }
    int getTopHatRadius() const { return topHatRadius; }
    void setTopHatRadius(int radius) { topHatRadius = radius; }
    int getIsotropyRadius() const { return isotropyRadius; }
    void setIsotropyRadius(int radius) { isotropyRadius = radius; }

    // (rows, columns, planes) of the stack volume.
    Vector<int> getVolumeSize() const { return volumeSize; }
    void setVolumeSize(const Vector<int>& size) { volumeSize = size; }
    // (rows, columns, planes) to resize the volume to.
    Vector<int> getResizeSize() const { return resizeSize; }
    void setResizeSize(const Vector<int>& size) { resizeSize = size; }
    // (pixel height, pixel width, slice spacing).
    Vector<double> getVoxelResolution() const { return voxelResolution; }
    void setVoxelResolution(const Vector<double>& resolution) { voxelResolution = resolution; }

    const std::string& getModelBasename() const { return modelBasename; }
    void setModelBasename(const std::string& name) { modelBasename = name; }
    bool getOneModelPerSpot() const { return oneModelPerSpot; }
    void setOneModelPerSpot(bool flag) { oneModelPerSpot = flag; }
    bool getEquivalentSpheres() const { return equivalentSpheres; }
    void setEquivalentSpheres(bool flag) { equivalentSpheres = flag; }

    // The program-wide record that each run starts from.
    static VxSpotExtractionConfig& defaultConfig();

private:
    bool resizeFlag = false;
    bool smoothingFlag = true;
    bool topHatFlag = true;
    bool isotropyFlag = true;
    int smoothingMethod = 1;
    int topHatShape = 1;
    int smoothingRadius = 1;
    int topHatRadius = 3;
    int isotropyRadius = 4;
    Vector<int> volumeSize;
    Vector<int> resizeSize;
    Vector<double> voxelResolution;
    std::string modelBasename;
    bool oneModelPerSpot = true;
    bool equivalentSpheres = false;
};

} // namespace voxira
