#pragma once
// Memory a large window freed (a long list, a set of document pages) is given back to the
// system, instead of staying with the process for its next allocations.

// Gives the freed memory back once the event loop runs again, after whatever is being
// destroyed now is gone; at once when no event loop is running.
void ReturnFreedMemorySoon();
