/*
 * Reads a variant value as the type asked for, converting where it can and falling back to zero or
 * empty.
 */
#include "engine/Value.h"

#include <cstdlib>

namespace eng {

int Value::asInt() const {
    if (auto p = std::get_if<int>(&data_)) return *p;
    // Drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
    if (auto p = std::get_if<double>(&data_)) return static_cast<int>(*p);
    // Leading digits count, so "12ab" gives 12 and "ab" gives 0.
    if (auto p = std::get_if<std::string>(&data_)) return std::atoi(p->c_str());
    return 0;
}

double Value::asDouble() const {
    if (auto p = std::get_if<int>(&data_)) return *p;
    if (auto p = std::get_if<double>(&data_)) return *p;
    if (auto p = std::get_if<std::string>(&data_)) return std::strtod(p->c_str(), nullptr);
    return 0;
}

std::string Value::asString() const {
    if (auto p = std::get_if<int>(&data_)) return std::to_string(*p);
    // Writes six decimals: 1.5 becomes "1.500000".
    if (auto p = std::get_if<double>(&data_)) return std::to_string(*p);
    if (auto p = std::get_if<std::string>(&data_)) return *p;
    return {};
}

const ValueList& Value::asList() const {
    // Static, so the returned reference stays valid after the call.
    static const ValueList empty;
    if (auto p = std::get_if<ValueList>(&data_)) return *p;
    return empty;
}

}  // namespace eng
