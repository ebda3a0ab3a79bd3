/*
 * Answers unit names and symbols from one static table keyed by the power-of-ten exponent. Single
 * lookups use the map's find; the list functions walk the map in ascending key order, which keeps
 * the three lists aligned by index.
 */
#include "core/stack/LengthUnit.h"

#include <map>

namespace voxira {

namespace {

// Both texts are empty for exponent 0, so the base unit reads plainly as "meter" and "m".
struct Prefix {
    const char* name;
    const char* symbol;
};

// Built once, on first use from any thread (initialisation of a local static
// is thread-safe), and only read afterwards.
const std::map<int, Prefix>& prefixTable()
{
    static const std::map<int, Prefix> table = {
        {-24, {"yopto", "y"}},       {-21, {"zepto", "z"}}, {-18, {"atto", "a"}},
        {-15, {"femto", "f"}},       {-12, {"pico", "p"}},  {-9, {"nano", "n"}},
        {-6, {"micro", "\xC2\xB5"}}, {-3, {"milli", "m"}},  {0, {"", ""}},
        {3, {"kilo", "k"}},          {6, {"mega", "M"}},    {9, {"giga", "G"}},
        {12, {"tera", "T"}},         {15, {"peta", "P"}},   {18, {"exa", "E"}},
        {21, {"zetta", "Z"}},        {24, {"yotta", "Y"}},
    };
    return table;
}

} // namespace

LengthUnit::LengthUnit()
{
    // Only forces the table to be built on the first construction; the result is unused.
    prefixTable();
}

std::string LengthUnit::getPrefixSymbol() const
{
    const auto& table = prefixTable();
    const auto it = table.find(scale_);
    return it == table.end() ? std::string("???") : std::string(it->second.symbol);
}

std::string LengthUnit::getSymbol() const
{
    return getPrefixSymbol() + getBaseUnitSymbol();
}

std::string LengthUnit::getBaseUnitName()
{
    return "meter";
}

std::string LengthUnit::getBaseUnitSymbol()
{
    return "m";
}

std::vector<int> LengthUnit::getScales()
{
    std::vector<int> scales;
    for (const auto& [exponent, prefix] : prefixTable())
        scales.push_back(exponent);
    return scales;
}

std::vector<std::string> LengthUnit::getSymbols()
{
    std::vector<std::string> symbols;
    for (const auto& [exponent, prefix] : prefixTable())
        symbols.push_back(prefix.symbol + getBaseUnitSymbol());
    return symbols;
}

std::vector<std::string> LengthUnit::getNames()
{
    std::vector<std::string> names;
    for (const auto& [exponent, prefix] : prefixTable())
        names.push_back(prefix.name + getBaseUnitName());
    return names;
}

} // namespace voxira
