#include "gui/windows/density/FloatValueSpinBox.h"

#include <algorithm>
#include <cmath>

namespace voxira {

namespace {

// The significant decimal digits that a float keeps through a round trip to text.
constexpr int floatDigits = 7;

} // namespace

FloatValueSpinBox::FloatValueSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {}

QString FloatValueSpinBox::textFromValue(double value) const
{
    const double magnitude = std::fabs(value);
    const int integerDigits =
        magnitude >= 1 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 0;
    int places = std::clamp(floatDigits - integerDigits, 0, decimals());
    if (magnitude > 0 && magnitude < 1) {
        // Leading zeros after the point are not significant.
        const int zeros = -static_cast<int>(std::floor(std::log10(magnitude))) - 1;
        places = std::min(decimals(), zeros + floatDigits);
    }
    QLocale numbers = locale();
    if (!isGroupSeparatorShown())
        numbers.setNumberOptions(numbers.numberOptions() | QLocale::OmitGroupSeparator);
    QString text = numbers.toString(value, 'f', places);
    const QString point = numbers.decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point)) text.chop(point.size());
    }
    return text;
}

} // namespace voxira
