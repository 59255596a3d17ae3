// Running out of memory at one chosen allocation: the next one a given thread makes throws std::bad_alloc, as it
// would when the process's memory is exhausted. Linked into a test program, it replaces operator new there.
#pragma once

#include <thread>

namespace allocationfault {

// The next allocation made on thread `on` fails. Gated: it first waits for release(), so that a test can set up
// what the failure meets (a client's request waiting in its socket) while the thread stands at it.
void failNext(std::thread::id on, bool gated = false);
// Whether the failing allocation has been asked for (when gated, it is waiting now).
bool reached();
// Lets a gated failure go on; a failure not met yet is called off.
void release();

}  // namespace allocationfault
