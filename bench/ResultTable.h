#pragma once
#include <string>
#include <vector>

// The one table the benchmark prints: each figure, its limit, their ratio
// and whether the ratio meets the goal.
class ResultTable {
public:
    struct Row {
        std::string figure;
        std::string measured;  // with its unit
        std::string limit;
        double ratio = 0;
        std::string goal;  // e.g. "<= 1.10"
        bool pass = false;
        bool applies = true;  // false: this machine cannot show the goal; printed, not counted
    };

    // A row whose goal is "ratio <= most".
    void atMost(const std::string& figure, double measuredSeconds, double limitSeconds, double most,
                bool applies = true);
    // The same, judged by the median of the rounds' own ratios (SideBySide's perRound).
    void atMostPerRound(const std::string& figure, double measuredSeconds, double limitSeconds, double perRound,
                        double most, bool applies = true);
    // A row that shows how far a time is from its floor, with no goal to meet.
    void floor(const std::string& figure, double measuredSeconds, double limitSeconds);
    // A row of counts or sizes rather than times.
    void add(Row row) { rows_.push_back(std::move(row)); }
    // A line printed under the table.
    void note(const std::string& line) { notes_.push_back(line); }

    void print() const;
    bool allPass() const;

    // A part of the table run in a process of its own hands its rows and
    // notes back through a file: one a line, fields between tabs.
    bool save(const std::string& file) const;
    // Appends what a part saved; false when the file is missing or malformed.
    bool load(const std::string& file);

    static std::string seconds(double s);

private:
    std::vector<Row> rows_;
    std::vector<std::string> notes_;
};
