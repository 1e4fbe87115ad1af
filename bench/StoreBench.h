#pragma once

class ResultTable;

// dm_write and dm_read against the same statements prepared once and reused,
// and a full sticker book's worth of reads.
class StoreBench {
public:
    static void run(ResultTable& table, int rounds);
};
