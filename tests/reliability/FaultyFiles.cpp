/*
 * Puts a pass-through SQLite VFS in front of the default one and makes a chosen call return an
 * error code instead of running. install has to come before the databases are opened, since a file
 * is wrapped when it is opened. After that each wrapper hands its call to the real file, and read,
 * write and sync first ask strikes. The plan and its count are one shared state, so calls on a
 * database and on its journal are counted together.
 */
#include "FaultyFiles.h"

#include <sqlite3.h>

#include <cstring>

namespace {

struct Armed {
    bool on = false;
    FaultyFiles::Call call = FaultyFiles::Call::Read;
    FaultyFiles::Fault fault = FaultyFiles::Fault::IoError;
    int n = 0;
    bool lasting = false;
    int seen = 0;
    bool struck = false;
};
Armed armed;

sqlite3_vfs* below = nullptr;
sqlite3_vfs layer;
sqlite3_io_methods methods;

// SQLite sees only the base part and passes its address back, so base has to stay the first member
// for the cast in real to hold.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// True when this call is the one to fail.
bool strikes(FaultyFiles::Call call) {
    // Calls of another kind, or made while disarmed, are not counted.
    if (!armed.on || armed.call != call) return false;
    ++armed.seen;
    // With n = 3, calls 1 and 2 pass and call 3 fails; call 4 passes again unless lasting is set,
    // and then it fails too.
    if (armed.seen == armed.n || (armed.lasting && armed.seen > armed.n)) {
        armed.struck = true;
        return true;
    }
    return false;
}

int failure(int io) { return armed.fault == FaultyFiles::Fault::DiskFull ? SQLITE_FULL : io; }

int close(sqlite3_file* f) {
    int rc = real(f)->pMethods->xClose(real(f));
    return rc;
}
int read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    if (strikes(FaultyFiles::Call::Read)) return SQLITE_IOERR_READ;
    return real(f)->pMethods->xRead(real(f), out, amount, offset);
}
int write(sqlite3_file* f, const void* in, int amount, sqlite3_int64 offset) {
    // The fault returns before the real write, so no byte of this call reaches the file.
    if (strikes(FaultyFiles::Call::Write)) return failure(SQLITE_IOERR_WRITE);
    return real(f)->pMethods->xWrite(real(f), in, amount, offset);
}
int truncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int sync(sqlite3_file* f, int flags) {
    if (strikes(FaultyFiles::Call::Sync)) return failure(SQLITE_IOERR_FSYNC);
    return real(f)->pMethods->xSync(real(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int reserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int control(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int characteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    // The real file lives right behind this struct in the one block SQLite allocates, so there is
    // nothing to free in close.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // Zeroed so that pMethods reads as null if the open below fails before setting it.
    std::memset(file->real, 0, static_cast<size_t>(below->szOsFile));
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so the wrapper's
    // pointer has to follow the real one.
    int rc = below->xOpen(below, name, file->real, flags, outFlags);
    // The store runs with a rollback journal, so the first version of the methods is all it needs.
    file->base.pMethods = file->real->pMethods ? &methods : nullptr;
    return rc;
}
int remove(sqlite3_vfs*, const char* name, int syncDir) { return below->xDelete(below, name, syncDir); }
int access(sqlite3_vfs*, const char* name, int flags, int* out) { return below->xAccess(below, name, flags, out); }
int fullPath(sqlite3_vfs*, const char* name, int size, char* out) {
    return below->xFullPathname(below, name, size, out);
}
int randomness(sqlite3_vfs*, int size, char* out) { return below->xRandomness(below, size, out); }
int sleep(sqlite3_vfs*, int micro) { return below->xSleep(below, micro); }
int now(sqlite3_vfs*, double* out) { return below->xCurrentTime(below, out); }
int lastError(sqlite3_vfs*, int size, char* out) { return below->xGetLastError(below, size, out); }

}  // namespace

void FaultyFiles::install() {
    // A second run would find this layer as the default and make it forward to itself without end.
    if (below) return;
    below = sqlite3_vfs_find(nullptr);
    methods = sqlite3_io_methods{};
    methods.iVersion = 1;
    methods.xClose = close;
    methods.xRead = read;
    methods.xWrite = write;
    methods.xTruncate = truncate;
    methods.xSync = sync;
    methods.xFileSize = fileSize;
    methods.xLock = lock;
    methods.xUnlock = unlock;
    methods.xCheckReservedLock = reserved;
    methods.xFileControl = control;
    methods.xSectorSize = sectorSize;
    methods.xDeviceCharacteristics = characteristics;
    layer = sqlite3_vfs{};
    layer.iVersion = 1;
    // Room for the wrapper and the real file behind it; open depends on this sum.
    layer.szOsFile = static_cast<int>(sizeof(File)) + below->szOsFile;
    layer.mxPathname = below->mxPathname;
    layer.zName = "faulty";
    layer.xOpen = open;
    layer.xDelete = remove;
    layer.xAccess = access;
    layer.xFullPathname = fullPath;
    layer.xRandomness = randomness;
    layer.xSleep = sleep;
    layer.xCurrentTime = now;
    layer.xGetLastError = lastError;
    sqlite3_vfs_register(&layer, 1);
}

void FaultyFiles::arm(Call call, int n, Fault fault, bool lasting) {
    // Replaces the whole plan, so the count and the struck mark start again from zero.
    armed = {true, call, fault, n, lasting, 0, false};
}
// Leaves the count and the struck mark in place, to be read afterwards.
void FaultyFiles::disarm() { armed.on = false; }
int FaultyFiles::calls() { return armed.seen; }
bool FaultyFiles::struck() { return armed.struck; }
