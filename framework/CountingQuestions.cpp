/*
 * Makes one-step sums with four answer choices. The answer is drawn first and the operands are
 * fitted to it; showNum then asks candidates for likely slips, has isEqualArr filter them, and
 * shuffles three random survivors together with the answer. The result is a list of two lists, the
 * record and the choices. Both the sum and the choices draw from eng::Chance, so adding or
 * reordering a draw changes what a given generator state produces.
 */
#include "framework/CountingQuestions.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_set>

#include "engine/Chance.h"
#include "engine/Log.h"

namespace {

// Answers above 99 would leave too few wrong answers, and n below 2
// divides by zero, so a bad n is pulled back into range.
constexpr int kMinN = 2;
constexpr int kMaxN = 100;

// The bound must not be 0, because the remainder divides by it. The calls here pass at least 1: n
// is at least 2 by the time it is used, and lists are checked for being empty before a draw.
uint32_t below(uint32_t bound) { return eng::Chance::next() % bound; }

// The record's entries as wide integers, so that products and
// side-by-side numbers of an odd record cannot overflow.
struct Record {
    long long a = 0;
    int op = 0;
    long long b = 0;
    long long x = 0;
};

Record readRecord(const eng::ValueList& q) {
    if (q.size() != 4) {
        eng::Log::print("counting question: record has %zu entries, expected 4", q.size());
    }
    // Missing entries read as 0, so a short record still yields a full Record; entries past the
    // fourth are ignored.
    auto at = [&q](size_t i) { return i < q.size() ? q[i].asInt() : 0; };
    return Record{at(0), at(1), at(2), at(3)};
}

// Out-of-range values are dropped by the filter anyway; clamping only keeps
// them representable.
eng::Value narrow(long long v) { return eng::Value(static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX))); }

// The digits of a two-digit number swapped, and its neighbours.
void addSwapped(eng::ValueList& out, long long v) {
    // For 34, t is 3 and u is 4, which gives 43, 42 and 44.
    long long t = v / 10;
    long long u = v % 10;
    out.push_back(narrow(10 * u + t));
    out.push_back(narrow(10 * u + t - 1));
    out.push_back(narrow(10 * u + t + 1));
}

}  // namespace

eng::ValueList CountingQuestions::data(int n) {
    if (n < kMinN || n > kMaxN) {
        int used = std::clamp(n, kMinN, kMaxN);
        eng::Log::print("counting question: n %d outside %d..%d, using %d", n, kMinN, kMaxN, used);
        n = used;
    }
    // With n = 10 the draw gives 0 to 8, so x runs from 1 to 9 and is never 0.
    int x = static_cast<int>(below(static_cast<uint32_t>(n - 1))) + 1;
    int op = static_cast<int>(eng::Chance::next() & 1u);
    int a = 0;
    int b = 0;
    if (op == 0) {
        // b stays below x, so a is at least 1: x = 7 and b = 3 give 4 + 3.
        b = static_cast<int>(below(static_cast<uint32_t>(x)));
        a = x - b;
    } else {
        // b ends at n - x - 1, which keeps a below n: with n = 10 and x = 7, b is 0 to 2 and a is
        // 7 to 9.
        b = static_cast<int>(below(static_cast<uint32_t>(n - x)));
        a = x + b;
    }
    return showNum(eng::ValueList{a, op, b, x});
}

eng::ValueList CountingQuestions::candidates(const eng::ValueList& question) {
    const Record r = readRecord(question);
    const long long a = r.a;
    const long long b = r.b;
    const long long x = r.x;
    const bool adding = r.op == 0;
    eng::ValueList out;
    auto add = [&out](long long v) { out.push_back(narrow(v)); };

    add(a);
    add(b);
    // For an answer from 1 to 99 these six alone leave three usable wrong answers: 1 keeps 0, 2, 3
    // and 4, while 99 keeps 98, 97 and 96.
    for (long long d : {-1, -2, -3, 1, 2, 3}) add(x + d);
    if (x >= 11) {
        add(x / 10);
        add(x % 10);
    }

    long long d = a > b ? a - b : b - a;
    if (adding) {
        if (a > b) {
            add(a - b);
            if (b > 0) add(a / b);
        } else {
            add(b - a);
            if (a > 0) add(b / a);
        }
        long long s = a + b;
        if (s >= 11) addSwapped(out, s);
        add(s - 1);
        add(s + 1);
    } else {
        add(d - 1);
        add(d + 1);
        if (d >= 11) addSwapped(out, d);
        if (a > b) {
            if (b > 0) add(a / b);
        } else if (a > 0) {
            add(b / a);
        }
        add(a + b);
    }

    add(a * b);
    add(10 * a + b);
    add(10 * b + a);

    for (long long i = 0; i <= 5; ++i) {
        // The steps run 2, 3, 4, 2, 1, 0. Repeats, and the answer itself at step 0, are left for
        // isEqualArr to drop.
        long long step = i <= 2 ? 2 + i : 5 - i;
        if (adding) {
            add(a + b + step);
        } else if (d + step > 0) {
            add(d + step);
        }
    }
    return out;
}

eng::ValueList CountingQuestions::isEqualArr(const eng::ValueList& candidates, int answer) {
    eng::ValueList kept;
    std::unordered_set<int> seen;
    for (const eng::Value& entry : candidates) {
        int v = entry.asInt();
        if (v > 99 || v < 0 || v == answer) continue;
        if (!seen.insert(v).second) continue;
        kept.emplace_back(v);
    }
    return kept;
}

eng::ValueList CountingQuestions::showNum(const eng::ValueList& question) {
    const int answer = question.size() > 3 ? question[3].asInt() : 0;
    eng::ValueList pool = isEqualArr(candidates(question), answer);

    eng::ValueList four;
    for (int i = 0; i < 3; ++i) {
        if (pool.empty()) {
            // Only a record no question can produce gets here.
            eng::Log::print("counting question: too few wrong answers for %d, offering %zu", answer, four.size());
            break;
        }
        // Erasing the drawn entry prevents a second pick of it; as the pool has no repeats, the
        // wrong answers differ from one another.
        auto at = pool.begin() + static_cast<std::ptrdiff_t>(below(static_cast<uint32_t>(pool.size())));
        four.push_back(*at);
        pool.erase(at);
    }
    four.emplace_back(answer);

    eng::ValueList choices;
    while (!four.empty()) {
        auto at = four.begin() + static_cast<std::ptrdiff_t>(below(static_cast<uint32_t>(four.size())));
        choices.push_back(*at);
        four.erase(at);
    }
    return eng::ValueList{eng::Value(question), eng::Value(choices)};
}
