/*
 * Finds keys and values by plain text searches rather than with an XML parser, and keeps each
 * value as a string that is converted only when it is looked up. load() reads the whole file and
 * hands it to parse(), which returns nothing instead of a partial list when a tag is left
 * unclosed.
 */
#include "engine/PropertyList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace eng {

namespace {
// A single pass that does not reread its own output, so "&amp;lt;" becomes "&lt;" and not "<".
// Entities outside the table are copied as they stand.
std::string unescape(const std::string& s) {
    static const std::pair<const char*, char> table[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        bool replaced = false;
        if (s[i] == '&') {
            for (const auto& [entity, ch] : table) {
                if (s.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
                    out += ch;
                    i += std::char_traits<char>::length(entity);
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += s[i++];
    }
    return out;
}
}  // namespace

std::optional<PropertyList> PropertyList::parse(const std::string& text) {
    size_t dict = text.find("<dict>");
    if (dict == std::string::npos) return std::nullopt;
    PropertyList out;
    size_t pos = dict;
    while (true) {
        size_t k = text.find("<key>", pos);
        if (k == std::string::npos) break;
        size_t ke = text.find("</key>", k);
        if (ke == std::string::npos) return std::nullopt;
        std::string key = unescape(text.substr(k + 5, ke - k - 5));
        // Whatever stands between the key and the next tag is skipped.
        size_t v = text.find('<', ke + 6);
        if (v == std::string::npos) return std::nullopt;
        size_t ve = text.find('>', v);
        if (ve == std::string::npos) return std::nullopt;
        std::string tag = text.substr(v + 1, ve - v - 1);
        if (tag == "true/" || tag == "false/") {
            // Stored as a digit so that number() can read a boolean too.
            out.values_[key].assign(1, tag == "true/" ? '1' : '0');
            pos = ve + 1;
            continue;
        }
        std::string close = "</" + tag + ">";
        size_t ce = text.find(close, ve);
        if (ce == std::string::npos) return std::nullopt;
        // A key that occurs twice keeps its last value.
        out.values_[key] = unescape(text.substr(ve + 1, ce - ve - 1));
        pos = ce + close.size();
    }
    // A file cut short is malformed, not a shorter description.
    if (text.find("</dict>", pos) == std::string::npos) return std::nullopt;
    return out;
}

std::optional<PropertyList> PropertyList::load(const std::string& path, std::string* problem) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    if (in) ss << in.rdbuf();
    // An empty file sets the fail bit of the string stream, not of the file, so it passes here and
    // is reported as malformed.
    if (!in || in.bad()) {
        if (problem) *problem = "cannot be read";
        return std::nullopt;
    }
    auto list = parse(ss.str());
    if (!list && problem) *problem = "is malformed";
    return list;
}

// Reads a leading number and ignores the rest: "12px" gives 12, while "px" gives the fallback
// because strtod consumes nothing.
double PropertyList::number(const std::string& key, double fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    char* end = nullptr;
    double d = std::strtod(it->second.c_str(), &end);
    return end == it->second.c_str() ? fallback : d;
}

double PropertyList::bounded(const std::string& key, double fallback, double lo, double hi) const {
    double d = number(key, fallback);
    // strtod also accepts "nan" and "inf", and clamp would let a NaN through.
    if (!std::isfinite(d)) return fallback;
    return std::clamp(d, lo, hi);
}

std::string PropertyList::text(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

}  // namespace eng
