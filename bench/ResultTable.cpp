#include "ResultTable.h"

#include <algorithm>
#include <cstdio>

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
    double ratio = limit > 0 ? measured / limit : 0;
    rows_.push_back(Row{figure, seconds(measured), seconds(limit), ratio, goal, limit > 0 && ratio <= most, applies});
}

void ResultTable::atMostPerRound(const std::string& figure, double measured, double limit, double perRound, double most,
                                 bool applies) {
    char goal[32];
    std::snprintf(goal, sizeof goal, "<= %.2f", most);
    rows_.push_back(
        Row{figure, seconds(measured), seconds(limit), perRound, goal, perRound > 0 && perRound <= most, applies});
}

void ResultTable::floor(const std::string& figure, double measured, double limit) {
    rows_.push_back(
        Row{figure, seconds(measured), seconds(limit), limit > 0 ? measured / limit : 0, "(floor)", true, false});
}

bool ResultTable::allPass() const {
    return std::all_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.pass || !r.applies; });
}

void ResultTable::print() const {
    size_t wf = 6, wm = 8, wl = 5;
    for (const auto& r : rows_) {
        wf = std::max(wf, r.figure.size());
        wm = std::max(wm, r.measured.size());
        wl = std::max(wl, r.limit.size());
    }
    int f = static_cast<int>(wf), m = static_cast<int>(wm), l = static_cast<int>(wl);
    std::printf("| %-*s | %*s | %*s | %6s | %-8s | %-4s |\n", f, "figure", m, "measured", l, "limit", "ratio", "goal",
                "");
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
