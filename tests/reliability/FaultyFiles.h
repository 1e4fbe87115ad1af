#pragma once

// SQLite's file calls with faults on demand: a file layer over the system's
// one, made the default, that fails the n-th read, write or sync from the
// moment it is armed, once or from then on, as a failing disk would.
class FaultyFiles {
public:
    enum class Call { Read, Write, Sync };
    enum class Fault { IoError, DiskFull };

    // Registers the layer as the default for every database opened afterwards.
    static void install();
    // Counts calls of that kind from now and fails the n-th (from 1); with
    // `lasting`, every one from then on.
    static void arm(Call call, int n, Fault fault = Fault::IoError, bool lasting = false);
    static void disarm();
    // Calls of the armed kind so far, and whether the fault has struck.
    static int calls();
    static bool struck();
};
