#pragma once
#include <string>
#include <variant>
#include <vector>

namespace eng {

class Value;
using ValueList = std::vector<Value>;

// A generic value: nothing, an integer, a number, a text or a nested list.
class Value {
public:
    Value() = default;
    Value(int i) : data_(i) {}
    Value(double d) : data_(d) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(ValueList list) : data_(std::move(list)) {}

    bool isNull() const { return data_.index() == 0; }
    bool isInt() const { return std::holds_alternative<int>(data_); }
    bool isList() const { return std::holds_alternative<ValueList>(data_); }

    // Numbers convert to each other; anything else reads as 0.
    int asInt() const;
    double asDouble() const;
    std::string asString() const;
    // The nested list, or an empty one.
    const ValueList& asList() const;

    bool operator==(const Value& o) const { return data_ == o.data_; }

private:
    std::variant<std::monostate, int, double, std::string, ValueList> data_;
};

}  // namespace eng
