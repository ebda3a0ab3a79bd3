#pragma once

#include <string>
#include <vector>

namespace voxira {

// A length unit: 10^scale metre. Any exponent may be stored; only the SI
// prefixes from 10^-24 to 10^24 in steps of 3 have a name and a symbol.
// All texts are UTF-8.
class LengthUnit {
public:
    LengthUnit();

    void setScale(int exponent) { scale_ = exponent; }
    int getScale() const { return scale_; }

    bool operator!=(const LengthUnit& other) const { return scale_ != other.scale_; }

    // The prefix symbol of the exponent; "???" when the exponent has no prefix.
    std::string getPrefixSymbol() const;
    // Prefix symbol followed by the base unit symbol ("µm", "m", "???m").
    std::string getSymbol() const;

    static std::string getBaseUnitName();
    static std::string getBaseUnitSymbol();

    // The prefix table in ascending exponent order; the three lists are aligned.
    static std::vector<int> getScales();
    static std::vector<std::string> getSymbols();
    static std::vector<std::string> getNames();

private:
    int scale_ = 0;
};

} // namespace voxira
