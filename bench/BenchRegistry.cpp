/*
 * The function-local list exists before its first use, whatever order registrations run in.
 */
#include "BenchRegistry.h"

BenchRegistry::Add::Add(const char* name, Run run) { entries().push_back(Entry{name, run}); }

std::vector<BenchRegistry::Entry>& BenchRegistry::entries() {
    static std::vector<Entry> all;
    return all;
}
