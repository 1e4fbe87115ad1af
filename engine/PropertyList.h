#pragma once
#include <map>
#include <optional>
#include <string>

namespace eng {

// A flat XML property list: one dict of keys with real, integer, string or boolean values.
class PropertyList {
public:
    static std::optional<PropertyList> parse(const std::string& text);
    static std::optional<PropertyList> load(const std::string& path);

    bool has(const std::string& key) const { return values_.count(key) != 0; }
    double number(const std::string& key, double fallback) const;
    std::string text(const std::string& key, const std::string& fallback = {}) const;

private:
    std::map<std::string, std::string> values_;
};

}  // namespace eng
