#pragma once

#include <QWidget>

class QSpinBox;

namespace voxira {

// The neighbour rank of the Poisson method, 1 to 20.
class VxDensityMappingConfigEditorKdTree : public QWidget {
    Q_OBJECT

public:
    explicit VxDensityMappingConfigEditorKdTree(QWidget* parent = nullptr);
    ~VxDensityMappingConfigEditorKdTree() override;

    int getK() const;
    QSpinBox* rankBox() const { return rank; }

private:
    QSpinBox* rank;
};

} // namespace voxira
