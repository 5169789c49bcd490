#pragma once
// Makes the data folder's latest writes survive the program.
//
// On a desktop or a phone the files are already on disk when WriteFileAtomic returns (it
// flushes them itself), and this does nothing. In the browser the data folder is an
// in-memory file system mirrored in IndexedDB: this starts copying it back, so a closed
// tab loses nothing. Copies never overlap; a request during a copy starts one more after it.

namespace engine {

void FlushDurableStorage();

}  // namespace engine
