/*
 * Collects benchmark rows and notes, judges each row as it is added, and prints them as one table.
 * Times are turned into text on entry, so printing and saving work on finished strings, and only
 * the ratio stays a number. save() and load() carry rows between processes through a tab-separated
 * file, verdicts included, so a loaded row is not judged again.
 */
#include "ResultTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

// Picks the unit by size: 0.0025 becomes "2.50 ms", and exactly 1 is still shown in seconds.
std::string ResultTable::seconds(double s) {
    char buf[32];
    if (s >= 1) {
        std::snprintf(buf, sizeof buf, "%.2f s", s);
    } else if (s >= 1e-3) {
        std::snprintf(buf, sizeof buf, "%.2f ms", s * 1e3);
    } else {
        std::snprintf(buf, sizeof buf, "%.2f us", s * 1e6);
    }
    return buf;
}

void ResultTable::atMost(const std::string& figure, double measured, double limit, double most, bool applies) {
    char goal[32];
    std::snprintf(goal, sizeof goal, "<= %.2f", most);
    // A limit of zero or less gives ratio 0 and fails, rather than dividing by it. Otherwise 2.1
    // ms against 2 ms is 1.05, which passes a goal of 1.10. The goal's text is rounded to two
    // decimals, but the comparison uses the full value.
    double ratio = limit > 0 ? measured / limit : 0;
    rows_.push_back(Row{figure, seconds(measured), seconds(limit), ratio, goal, limit > 0 && ratio <= most, applies});
}

void ResultTable::atMostPerRound(const std::string& figure, double measured, double limit, double perRound, double most,
                                 bool applies) {
    char goal[32];
    std::snprintf(goal, sizeof goal, "<= %.2f", most);
    // The ratio shown is perRound, so it can differ from measured divided by limit, which are
    // there for reading only. Zero or less fails.
    rows_.push_back(
        Row{figure, seconds(measured), seconds(limit), perRound, goal, perRound > 0 && perRound <= most, applies});
}

void ResultTable::floor(const std::string& figure, double measured, double limit) {
    // With applies false the row prints "n/a" and cannot fail the table.
    rows_.push_back(
        Row{figure, seconds(measured), seconds(limit), limit > 0 ? measured / limit : 0, "(floor)", true, false});
}

// An empty table passes too.
bool ResultTable::allPass() const {
    return std::all_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.pass || !r.applies; });
}

void ResultTable::print() const {
    // The starting widths are the lengths of the headings "figure", "measured" and "limit", so
    // columns never get narrower than those.
    size_t wf = 6, wm = 8, wl = 5;
    for (const auto& r : rows_) {
        wf = std::max(wf, r.figure.size());
        wm = std::max(wm, r.measured.size());
        wl = std::max(wl, r.limit.size());
    }
    int f = static_cast<int>(wf), m = static_cast<int>(wm), l = static_cast<int>(wl);
    std::printf("| %-*s | %*s | %*s | %6s | %-8s | %-4s |\n", f, "figure", m, "measured", l, "limit", "ratio", "goal",
                "");
    // A colon at the right end of a rule marks a right-aligned column in Markdown; it takes the
    // place of one dash, which keeps the bars in line.
    std::printf("|-%s-|-%s:|-%s:|-------:|----------|------|\n", std::string(wf, '-').c_str(),
                std::string(wm, '-').c_str(), std::string(wl, '-').c_str());
    for (const auto& r : rows_) {
        std::printf("| %-*s | %*s | %*s | %6.3f | %-8s | %-4s |\n", f, r.figure.c_str(), m, r.measured.c_str(), l,
                    r.limit.c_str(), r.ratio, r.goal.c_str(),
                    !r.applies ? "n/a"
                    : r.pass   ? "pass"
                               : "FAIL");
    }
    for (const auto& n : notes_) std::printf("\n%s", n.c_str());
    if (!notes_.empty()) std::printf("\n");
    std::fflush(stdout);
}

namespace {

// Tabs and line ends would break the line format; no figure has them.
std::string field(std::string s) {
    for (char& c : s) {
        if (c == '\t' || c == '\n') c = ' ';
    }
    return s;
}

// getline yields no field after a final tab, so an empty last field would be lost. A saved row
// ends in 0 or 1 and keeps its eight fields.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string f;
    while (std::getline(in, f, '\t')) out.push_back(f);
    return out;
}

}  // namespace

bool ResultTable::save(const std::string& file) const {
    std::ofstream out(file);
    char ratio[64];
    for (const auto& r : rows_) {
        // Seventeen significant digits bring a double back unchanged through text.
        std::snprintf(ratio, sizeof ratio, "%.17g", r.ratio);
        out << "row\t" << field(r.figure) << '\t' << field(r.measured) << '\t' << field(r.limit) << '\t' << ratio
            << '\t' << field(r.goal) << '\t' << (r.pass ? 1 : 0) << '\t' << (r.applies ? 1 : 0) << '\n';
    }
    for (const auto& n : notes_) out << "note\t" << field(n) << '\n';
    out << "end\n";
    // Flushing first lets a failed write show in the result.
    return static_cast<bool>(out.flush());
}

bool ResultTable::load(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    // Gathered aside and added only after the whole file has been accepted, so a bad file leaves
    // the table as it was.
    std::vector<Row> rows;
    std::vector<std::string> notes;
    bool ended = false;
    while (std::getline(in, line)) {
        auto f = fields(line);
        if (line.rfind("note\t", 0) == 0) {
            // Five characters, "note" and its tab, are dropped; the rest is the note as saved.
            notes.push_back(line.substr(5));
        } else if (f.size() == 8 && f[0] == "row") {
            rows.push_back(Row{f[1], f[2], f[3], std::atof(f[4].c_str()), f[5], f[6] == "1", f[7] == "1"});
        } else if (line == "end") {
            ended = true;
        } else {
            return false;
        }
    }
    // Only a part that finished wrote its last line.
    if (!ended) return false;
    rows_.insert(rows_.end(), rows.begin(), rows.end());
    notes_.insert(notes_.end(), notes.begin(), notes.end());
    return true;
}
