#pragma once

namespace eng {

// The C heap after a screen change: pictures are decoded, uploaded and freed screen by screen, and
// the C library would otherwise keep the freed pages for itself.

// Once per process: large blocks (decoded pictures, textures) come from the system and go back to
// it when freed, instead of staying in the heap. Nothing on C libraries that can't be told.
void keepHeapLean();
// Gives the heap's free pages back to the system now.
void releaseFreeHeap();

}  // namespace eng
