#pragma once
// Makes the data folder's latest writes survive the program.
//
// On a desktop or a phone the files are already on disk when WriteFileAtomic returns (it
// flushes them itself), and this does nothing. In the browser the data folder is an
// in-memory file system mirrored in IndexedDB: this starts copying it back, so a closed
// tab loses nothing. Copies never overlap; a request during a copy starts one more after it.

namespace engine {

void FlushDurableStorage();

/// How many flushes were asked for since the program started (a deletion or a write that
/// did not ask for one would be lost with the tab).
unsigned long DurableStorageFlushRequests();

}  // namespace engine
