#pragma once

#include <QString>
#include <QStringList>

namespace voxira {

// The settings of one view of a density map: its label, its type (one of viewNames()), the
// isovalue of an isosurface view and the percentile of a percentile view.
class VxDensityMapViewConfig {
public:
    VxDensityMapViewConfig();

    // "Counts", "Isosurfaces", "Percentile", in this order.
    static const QStringList& viewNames();

    const QString& getName() const { return name; }
    void setName(const QString& n) { name = n; }
    const QString& getType() const { return type; }
    void setType(const QString& t) { type = t; }
    float getThreshold() const { return threshold; }
    void setThreshold(float t) { threshold = t; }
    float getPercentile() const { return percentile; }
    void setPercentile(float p) { percentile = p; }

private:
    QString name;
    QString type;
    float threshold = 0;
    float percentile = 50;
};

} // namespace voxira
