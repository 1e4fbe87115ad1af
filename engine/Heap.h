#pragma once

namespace eng {

// The C library's heap, tuned in this one place: decoded pictures are large
// blocks that come and go with every scene.
class Heap {
public:
    // Large blocks get mappings of their own, so that their memory goes back
    // to the system as soon as they are freed.
    static void keepLargeBlocksOut();
    // Hands the heap's freed memory back to the system.
    static void giveBack();
};

}  // namespace eng
