#pragma once

namespace eng {

// The C library's heap, tuned in this one place: decoded pictures are large
// blocks that come and go with every scene.
class Heap {
public:
    // Large blocks get mappings of their own, so that their memory goes back
    // to the system as soon as they are freed.
    static void keepLargeBlocksOut();
    // Threads started from now on allocate from the main heap: the heap of a
    // thread of its own keeps its freed top when giveBack() is called, and
    // which pictures a thread happened to decode decides how many megabytes
    // stay behind.
    static void shareOneHeap();
    // Hands the heap's freed memory back to the system.
    static void giveBack();
};

}  // namespace eng
