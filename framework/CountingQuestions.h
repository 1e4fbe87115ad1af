#pragma once
#include "engine/Value.h"

// One-step sums for the bath game: a question record [A, op, B, X]
// (op 0 adds, 1 subtracts) and four answer choices holding X once.
// Draws come from the unseeded random source; nothing here seeds it.
class CountingQuestions {
public:
    // A new question with answer 1 .. n - 1 (n from 2 to 100):
    // [record, choices].
    static eng::ValueList data(int n);
    // [record unchanged, four choices] for a given record.
    static eng::ValueList showNum(const eng::ValueList& question);
    // The candidates without entries outside 0..99, the answer and repeats,
    // in their first order.
    static eng::ValueList isEqualArr(const eng::ValueList& candidates, int answer);
    // The plausible wrong answers of a record, before filtering.
    static eng::ValueList candidates(const eng::ValueList& question);
};
