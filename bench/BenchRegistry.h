#pragma once
#include <string>
#include <vector>

class BenchWorld;
class ResultTable;

// Scene benchmarks register themselves here, so a scene's rows join the
// table from its own file:
//     static BenchRegistry::Add registered("bath", &BathBench::run);
// `--only NAME` runs one of them.
class BenchRegistry {
public:
    using Run = void (*)(BenchWorld& world, ResultTable& table, int rounds);
    struct Entry {
        std::string name;
        Run run;
    };
    struct Add {
        Add(const char* name, Run run);
    };
    static std::vector<Entry>& entries();
};
