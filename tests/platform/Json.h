#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Just enough JSON to read the runner's tree lines back.
struct Json {
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    // Null when the text is not one complete JSON value.
    static std::optional<Json> parse(const std::string& text);
    const Json& operator[](const std::string& key) const;
    bool has(const std::string& key) const { return fields.count(key) != 0; }
};

// The first node in a tree (depth first) whose "tag" is `tag`, or null.
const Json* findByTag(const Json& node, int tag);
