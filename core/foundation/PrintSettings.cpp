/*
 * Keeps the number-printing layout in file-local variables that the setters overwrite and the
 * getters return as stored; no value is checked or clamped, so a negative width or precision is
 * kept as given.
 */
#include "core/foundation/PrintSettings.h"

namespace voxira {

namespace {
// Every caller reads these starting values until some setter replaces them.
int printWidth = 7;
int printPrecision = 2;
float printZeroThreshold = 0.0f;
bool printColumn = false;
} // namespace

void setPrintWidth(int width)
{
    printWidth = width;
}
int getPrintWidth()
{
    return printWidth;
}
void setPrintPrecision(int precision)
{
    printPrecision = precision;
}
int getPrintPrecision()
{
    return printPrecision;
}
void setPrintZeroThreshold(float threshold)
{
    printZeroThreshold = threshold;
}
float getPrintZeroThreshold()
{
    return printZeroThreshold;
}
void setPrintColumn(bool column)
{
    printColumn = column;
}
bool getPrintColumn()
{
    return printColumn;
}

} // namespace voxira
