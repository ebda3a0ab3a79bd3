#pragma once

#include <QWidget>

class QComboBox;
class QSpinBox;

namespace voxira {

// The kernel and bandwidth of the kernel method; no estimator reads them.
class VxDensityMappingConfigEditorKernel : public QWidget {
    Q_OBJECT

public:
    explicit VxDensityMappingConfigEditorKernel(QWidget* parent = nullptr);
    ~VxDensityMappingConfigEditorKernel() override;

    QComboBox* kernelChoice() const { return kernel; }
    QSpinBox* bandwidthBox() const { return bandwidth; }

private:
    QComboBox* kernel;
    QSpinBox* bandwidth;
};

} // namespace voxira
