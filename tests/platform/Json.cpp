/*
 * Reads JSON text into a tree of Json values by recursive descent and looks things up in it.
 * Parser moves one position, i_, through the text: value() chooses a reader by the first
 * character, and array() and object() call value() again for what they hold. The first fault makes
 * the readers return false all the way up, and parse() then gives nullopt. Looking up an absent
 * key gives a Null value, so lookups can be chained without checks.
 */
#include "Json.h"

#include <cstdlib>

namespace {

class Parser {
public:
    explicit Parser(const std::string& s) : s_(s) {}
    bool value(Json& out) {
        space();
        if (i_ >= s_.size()) return false;
        char c = s_[i_];
        if (c == '{') return object(out);
        if (c == '[') return array(out);
        if (c == '"') {
            out.type = Json::Type::String;
            return string(out.text);
        }
        if (word("true")) {
            out.type = Json::Type::Bool;
            out.boolean = true;
            return true;
        }
        if (word("false")) {
            out.type = Json::Type::Bool;
            // boolean is not set here: callers pass a fresh Json, where it is false already. In
            // the same way "null" needs no change at all.
            return true;
        }
        if (word("null")) return true;
        return number(out);
    }
    bool atEnd() {
        space();
        return i_ == s_.size();
    }

private:
    void space() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    bool word(const char* w) {
        std::string x(w);
        // Near the end of the text compare() sees fewer characters than the word has, which is
        // simply no match.
        if (s_.compare(i_, x.size(), x) != 0) return false;
        i_ += x.size();
        return true;
    }
    bool number(Json& out) {
        const char* start = s_.c_str() + i_;
        char* end = nullptr;
        out.number = std::strtod(start, &end);
        // strtod also takes leading spaces, "+1" and ".5", which JSON does not allow; the check of
        // the first character refuses them.
        if (end == start || (*start != '-' && (*start < '0' || *start > '9'))) return false;
        out.type = Json::Type::Number;
        i_ += static_cast<size_t>(end - start);
        return true;
    }
    bool string(std::string& out) {
        ++i_;
        while (i_ < s_.size()) {
            char c = s_[i_++];
            if (c == '"') return true;
            // Raw control characters are not allowed inside a JSON string; a newline has to come
            // as an escape.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i_ >= s_.size()) return false;
            char e = s_[i_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u':
                    if (i_ + 4 > s_.size()) return false;
                    out += static_cast<char>(std::strtol(s_.substr(i_, 4).c_str(), nullptr, 16));
                    i_ += 4;
                    break;
                default:
                    return false;
            }
        }
        return false;
    }
    bool array(Json& out) {
        out.type = Json::Type::Array;
        ++i_;
        space();
        // The empty array is dealt with before the loop, because inside it a value must follow:
        // "[1,]" fails when value() meets the bracket.
        if (i_ < s_.size() && s_[i_] == ']') return ++i_, true;
        for (;;) {
            Json item;
            if (!value(item)) return false;
            out.items.push_back(std::move(item));
            space();
            if (i_ >= s_.size()) return false;
            if (s_[i_] == ']') return ++i_, true;
            if (s_[i_++] != ',') return false;
        }
    }
    bool object(Json& out) {
        out.type = Json::Type::Object;
        ++i_;
        space();
        if (i_ < s_.size() && s_[i_] == '}') return ++i_, true;
        for (;;) {
            space();
            std::string key;
            // string() skips one character unseen, so the quote has to be checked before it is
            // called.
            if (i_ >= s_.size() || s_[i_] != '"' || !string(key)) return false;
            space();
            if (i_ >= s_.size() || s_[i_++] != ':') return false;
            Json v;
            if (!value(v)) return false;
            // When a key comes twice, the later value replaces the earlier one.
            out.fields[key] = std::move(v);
            space();
            if (i_ >= s_.size()) return false;
            if (s_[i_] == '}') return ++i_, true;
            if (s_[i_++] != ',') return false;
        }
    }

    // A reference, not a copy: the text must outlive the parser.
    const std::string& s_;
    size_t i_ = 0;
};

}  // namespace

std::optional<Json> Json::parse(const std::string& text) {
    Parser p(text);
    Json out;
    // Text left after the first value, as in "1 2", makes the whole parse fail.
    if (!p.value(out) || !p.atEnd()) return std::nullopt;
    return out;
}

const Json& Json::operator[](const std::string& key) const {
    // Static, so the reference handed out for an absent key stays valid after the call.
    static const Json missing;
    auto it = fields.find(key);
    return it == fields.end() ? missing : it->second;
}

const Json* findByTag(const Json& node, int tag) {
    // The type is checked too, since an absent tag reads as Null with number 0 and would otherwise
    // match a search for tag 0.
    if (node["tag"].type == Json::Type::Number && node["tag"].number == tag) return &node;
    for (const auto& c : node["children"].items) {
        if (const Json* f = findByTag(c, tag)) return f;
    }
    return nullptr;
}
