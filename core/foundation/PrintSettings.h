#pragma once

namespace voxira {

// Process-wide layout of printed numbers: field width (initially 7), decimals (2), zero
// threshold below which a magnitude prints as 0 (0), and one value per line (false).
// Plain variables without synchronisation.
void setPrintWidth(int width);
int getPrintWidth();
void setPrintPrecision(int precision);
int getPrintPrecision();
void setPrintZeroThreshold(float threshold);
float getPrintZeroThreshold();
void setPrintColumn(bool column);
bool getPrintColumn();

} // namespace voxira
