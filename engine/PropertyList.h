#pragma once
#include <map>
#include <optional>
#include <string>

namespace eng {

// A flat XML property list: one dict of keys with real, integer, string or boolean values.
class PropertyList {
public:
    static std::optional<PropertyList> parse(const std::string& text);
    // Nothing when the file cannot be read or parsed; `problem` then says which.
    static std::optional<PropertyList> load(const std::string& path, std::string* problem = nullptr);

    bool has(const std::string& key) const { return values_.count(key) != 0; }
    double number(const std::string& key, double fallback) const;
    // The number clamped to [lo, hi]; the fallback when it is absent or not a finite number.
    double bounded(const std::string& key, double fallback, double lo, double hi) const;
    std::string text(const std::string& key, const std::string& fallback = {}) const;

private:
    std::map<std::string, std::string> values_;
};

}  // namespace eng
