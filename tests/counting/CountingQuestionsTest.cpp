#include "framework/CountingQuestions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Chance.h"
#include "engine/Log.h"

namespace {

std::vector<int> ints(const eng::ValueList& list) {
    std::vector<int> out;
    for (const eng::Value& v : list) {
        EXPECT_TRUE(v.isInt());
        out.push_back(v.asInt());
    }
    return out;
}

eng::ValueList record(int a, int op, int b, int x) { return eng::ValueList{a, op, b, x}; }

std::vector<int> filtered(const eng::ValueList& rec) {
    return ints(CountingQuestions::isEqualArr(CountingQuestions::candidates(rec), rec[3].asInt()));
}

// Scripted values first, then a seeded generator, so a test can pin the
// question and still let the picks run.
void script(std::vector<uint32_t> values, uint32_t seed = 7) {
    auto queue = std::make_shared<std::deque<uint32_t>>(values.begin(), values.end());
    auto gen = std::make_shared<std::mt19937>(seed);
    eng::Chance::setSource([queue, gen]() -> uint32_t {
        if (queue->empty()) return static_cast<uint32_t>((*gen)());
        uint32_t v = queue->front();
        queue->pop_front();
        return v;
    });
}

class CountingTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink_ = eng::Log::setSink([this](const std::string& line) { lines_.push_back(line); });
    }
    void TearDown() override {
        eng::Chance::useSystem();
        eng::Log::setSink(previousSink_);
    }

    // The result's shape, the record as expected, and four distinct choices
    // holding the answer once with the wrong ones from the filtered list.
    void expectSoundResult(const eng::ValueList& result, const std::vector<int>& rec) {
        ASSERT_EQ(result.size(), 2u);
        ASSERT_TRUE(result[0].isList());
        ASSERT_TRUE(result[1].isList());
        ASSERT_EQ(ints(result[0].asList()), rec);
        std::vector<int> choices = ints(result[1].asList());
        ASSERT_EQ(choices.size(), 4u);
        const int x = rec[3];
        EXPECT_EQ(std::count(choices.begin(), choices.end(), x), 1);
        std::vector<int> sorted = choices;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "repeated choice";
        std::vector<int> allowed = filtered(result[0].asList());
        for (int c : choices) {
            if (c == x) continue;
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), c), allowed.end()) << "wrong answer " << c;
            EXPECT_GE(c, 0);
            EXPECT_LT(c, 100);
        }
    }

    std::vector<std::string> lines_;
    eng::Log::Sink previousSink_;
};

TEST_F(CountingTest, FilteredCandidatesOfKnownRecords) {
    struct Case {
        std::vector<int> rec;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {{8, 0, 5, 13}, {8, 5, 12, 11, 10, 14, 15, 16, 1, 3, 31, 30, 32, 40, 85, 58, 17}},
        {{11, 1, 4, 7}, {11, 4, 6, 5, 8, 9, 10, 2, 15, 44, 51}},
        // B = 0: A equals the answer and goes; the product's 0 is a repeat.
        {{13, 0, 0, 13}, {0, 12, 11, 10, 14, 15, 16, 1, 3, 31, 30, 32, 17}},
        // The only two questions with n = 2.
        {{1, 0, 0, 1}, {0, 2, 3, 4, 10, 5}},
        {{1, 1, 0, 1}, {0, 2, 3, 4, 10, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filtered(record(c.rec[0], c.rec[1], c.rec[2], c.rec[3])), c.expected)
            << c.rec[0] << (c.rec[1] == 0 ? " + " : " - ") << c.rec[2];
    }
}

TEST_F(CountingTest, FilterDropsOutOfRangeAnswerAndRepeatsKeepingOrder) {
    struct Case {
        eng::ValueList in;
        int answer;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {{100, 99, 150, -1, 5, 7, 5, 0, 99, 1000}, 7, {99, 5, 0}},
        {{3, 2, 3, 1, 2, 3}, 1, {3, 2}},
        {{}, 4, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ints(CountingQuestions::isEqualArr(c.in, c.answer)), c.expected);
}

// Every question data(50) can make, reached through the random values the
// draw maps to it; then a few more rounds of choices for each. The wrong
// answers are only checked against the generator's own candidate list here;
// the hand-worked table below checks that list.
TEST_F(CountingTest, EveryQuestionOfFiftyIsDrawnWithFourDistinctChoicesFromItsCandidates) {
    const int n = 50;
    int records = 0;
    for (uint32_t x = 1; x <= 49; ++x) {
        for (uint32_t op = 0; op <= 1; ++op) {
            const uint32_t bRange = op == 0 ? x : n - x;
            for (uint32_t b = 0; b < bRange; ++b) {
                const int bi = static_cast<int>(b);
                const int xi = static_cast<int>(x);
                const std::vector<int> rec = {op == 0 ? xi - bi : xi + bi, static_cast<int>(op), bi, xi};
                // Large values prove that only their remainders count.
                script({(x - 1) + 49u * 104729u * x, op + 2u * (2000000000u - x), b + bRange * 1009u * (x + b)},
                       x * 100 + b);
                expectSoundResult(CountingQuestions::data(n), rec);
                for (int round = 0; round < 4; ++round) {
                    expectSoundResult(CountingQuestions::showNum(record(rec[0], rec[1], rec[2], rec[3])), rec);
                }
                ++records;
            }
        }
    }
    EXPECT_EQ(records, 49 * 50);
    EXPECT_TRUE(lines_.empty());
}

// Questions drawn by data(n) from chosen random values, with their wrong
// answers worked out by hand from the rules. A first pick at index i takes
// the i-th wrong answer (wrapping at the list's length) and zero picks take
// the front after it, so the choices show the whole list, its order and its length.
TEST_F(CountingTest, DrawnQuestionsOfferTheHandWorkedWrongAnswersInOrder) {
    struct Case {
        const char* why;
        int n;
        std::vector<uint32_t> draws;  // X - 1, operation, B
        std::vector<int> rec;
        std::vector<int> wrong;
    };
    const std::vector<Case> cases = {
        {"a sum with a two-digit answer",
         50,
         {12, 0, 5},
         {8, 0, 5, 13},
         {8, 5, 12, 11, 10, 14, 15, 16, 1, 3, 31, 30, 32, 40, 85, 58, 17}},
        {"answer 11: its digits count", 50, {10, 1, 2}, {13, 1, 2, 11}, {13, 2, 10, 9, 8, 12, 14, 1, 6, 15, 26, 33}},
        {"a difference of 11 or more: its digits swapped",
         50,
         {41, 1, 3},
         {45, 1, 3, 42},
         {45, 3, 41, 40, 39, 43, 44, 4, 2, 24, 23, 25, 15, 48, 75, 46}},
        {"a sum with A below B: B - A and B / A",
         50,
         {9, 0, 7},
         {3, 0, 7, 10},
         {3, 7, 9, 8, 11, 12, 13, 4, 2, 21, 37, 73, 14}},
        {"n = 2, adding", 2, {0, 0, 0}, {1, 0, 0, 1}, {0, 2, 3, 4, 10, 5}},
        {"n = 2, subtracting", 2, {0, 1, 0}, {1, 1, 0, 1}, {0, 2, 3, 4, 10, 5}},
        {"n = 100, the largest sum", 100, {98, 0, 0}, {99, 0, 0, 99}, {0, 98, 97, 96, 9}},
        {"n = 100, the largest subtrahend", 100, {0, 1, 98}, {99, 1, 98, 1}, {99, 98, 0, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const size_t len = c.wrong.size();
        for (size_t i = 0; i <= len; ++i) {
            std::vector<uint32_t> values = c.draws;
            for (uint32_t v : {static_cast<uint32_t>(i), 0u, 0u, 0u, 0u, 0u, 0u}) values.push_back(v);
            script(values);
            eng::ValueList result = CountingQuestions::data(c.n);
            ASSERT_EQ(result.size(), 2u);
            ASSERT_EQ(ints(result[0].asList()), c.rec);
            std::vector<int> rest = c.wrong;
            const int first = rest[i % len];
            rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i % len));
            EXPECT_EQ(ints(result[1].asList()), (std::vector<int>{first, rest[0], rest[1], c.rec[3]})) << "pick " << i;
        }
    }
    EXPECT_TRUE(lines_.empty());
}

// The three wrong answers and the final order follow the random values.
TEST_F(CountingTest, PicksFollowTheRandomValues) {
    // X = 13, addition, B = 5; then picks at 1, 100 mod 16, 2 and the order 3, 4, 1, 0.
    script({12, 0, 5, 1, 100, 2, 3, 4, 1, 0});
    eng::ValueList result = CountingQuestions::data(50);
    EXPECT_EQ(ints(result[0].asList()), (std::vector<int>{8, 0, 5, 13}));
    EXPECT_EQ(ints(result[1].asList()), (std::vector<int>{13, 14, 11, 5}));

    // X = 7, subtraction, B = 4 (mod 50 - 7); all-zero picks take the list's front.
    script({6, 1, 4 + 43 * 3, 0, 0, 0, 0, 0, 0, 0});
    result = CountingQuestions::data(50);
    EXPECT_EQ(ints(result[0].asList()), (std::vector<int>{11, 1, 4, 7}));
    EXPECT_EQ(ints(result[1].asList()), (std::vector<int>{11, 4, 6, 7}));
}

// Over many seeded draws every number stays in the range the rules give, and the
// ranges' ends are all reached: answer 1 .. n - 1; a sum has 1 <= A <= X and
// 0 <= B <= X - 1; a difference X <= A <= n - 1 and 0 <= B <= n - 1 - X; choices 0 .. 99.
TEST_F(CountingTest, SeededDrawsKeepEveryNumberInItsRangeAndReachItsEnds) {
    for (int n : {3, 10, 50, 100}) {
        SCOPED_TRACE(n);
        eng::Chance::seed(static_cast<uint32_t>(1000 + n));
        int minX = 1000, maxX = -1, maxA = -1, maxB = -1, minA = 1000;
        for (int i = 0; i < 20000; ++i) {
            eng::ValueList result = CountingQuestions::data(n);
            std::vector<int> rec = ints(result[0].asList());
            ASSERT_EQ(rec.size(), 4u);
            const int a = rec[0], op = rec[1], b = rec[2], x = rec[3];
            ASSERT_TRUE(op == 0 || op == 1);
            ASSERT_GE(x, 1);
            ASSERT_LE(x, n - 1);
            if (op == 0) {
                ASSERT_EQ(a + b, x);
                ASSERT_GE(a, 1);
                ASSERT_LE(a, x);
                ASSERT_GE(b, 0);
                ASSERT_LE(b, x - 1);
            } else {
                ASSERT_EQ(a - b, x);
                ASSERT_GE(a, x);
                ASSERT_LE(a, n - 1);
                ASSERT_GE(b, 0);
                ASSERT_LE(b, n - 1 - x);
            }
            for (int c : ints(result[1].asList())) {
                ASSERT_GE(c, 0);
                ASSERT_LE(c, 99);
            }
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minA = std::min(minA, a);
            maxA = std::max(maxA, a);
            maxB = std::max(maxB, b);
        }
        EXPECT_EQ(minX, 1);
        EXPECT_EQ(maxX, n - 1);
        EXPECT_EQ(minA, 1);
        EXPECT_EQ(maxA, n - 1);
        EXPECT_EQ(maxB, n - 2);
    }
    EXPECT_TRUE(lines_.empty());
}

TEST_F(CountingTest, TwoGivesOnlyTheTwoSmallestQuestions) {
    eng::Chance::seed(2024);
    const std::vector<int> wrongPool = {0, 2, 3, 4, 10, 5};
    std::vector<int> seenOps;
    for (int i = 0; i < 300; ++i) {
        eng::ValueList result = CountingQuestions::data(2);
        std::vector<int> rec = ints(result[0].asList());
        ASSERT_TRUE(rec == (std::vector<int>{1, 0, 0, 1}) || rec == (std::vector<int>{1, 1, 0, 1}));
        seenOps.push_back(rec[1]);
        expectSoundResult(result, rec);
        for (int c : ints(result[1].asList())) {
            if (c == 1) continue;
            EXPECT_NE(std::find(wrongPool.begin(), wrongPool.end(), c), wrongPool.end()) << c;
        }
    }
    EXPECT_NE(std::count(seenOps.begin(), seenOps.end(), 0), 0);
    EXPECT_NE(std::count(seenOps.begin(), seenOps.end(), 1), 0);
}

// An n the game never passes is pulled into 2..100 with a log line rather
// than dividing by zero or running out of wrong answers.
TEST_F(CountingTest, OutOfRangeNIsLoggedAndClamped) {
    eng::Chance::seed(5);
    struct Case {
        int n;
        int maxAnswer;
    };
    for (const Case& c : std::vector<Case>{{1, 1}, {0, 1}, {-3, 1}, {101, 99}, {5000, 99}}) {
        lines_.clear();
        for (int i = 0; i < 50; ++i) {
            eng::ValueList result = CountingQuestions::data(c.n);
            std::vector<int> rec = ints(result[0].asList());
            ASSERT_EQ(rec.size(), 4u);
            EXPECT_GE(rec[3], 1);
            EXPECT_LE(rec[3], c.maxAnswer);
            expectSoundResult(result, rec);
        }
        ASSERT_FALSE(lines_.empty()) << c.n;
        EXPECT_NE(lines_[0].find("n " + std::to_string(c.n)), std::string::npos) << lines_[0];
    }
}

// A record no question makes, with too few wrong answers left, still gives
// the answer among its choices instead of crashing.
TEST_F(CountingTest, RecordWithFewWrongAnswersIsLoggedNotFatal) {
    eng::Chance::seed(9);
    eng::ValueList rec = record(1000, 0, 0, 1000);
    EXPECT_EQ(filtered(rec), (std::vector<int>{0, 99}));
    eng::ValueList result = CountingQuestions::showNum(rec);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].asList(), rec);
    std::vector<int> choices = ints(result[1].asList());
    std::sort(choices.begin(), choices.end());
    EXPECT_EQ(choices, (std::vector<int>{0, 99, 1000}));
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find("too few wrong answers"), std::string::npos);
}

}  // namespace
