// Every test of dll_tests and unit_tests runs as if in a process of its own:
// after each test a listener (isolation.cpp, which also holds these
// programs' main) looks for what the test left behind, fails the test for it
// by name, and puts the whole simulation back with vqsimReset.
//
// Left behind: a live task, an event registration, an open calibration
// session, a message queued for a window of the main thread, and a live
// allocation or synchronisation object that was not live when the test began. The listener clears the
// tasks through the library first (so that the library forgets them too) and
// dispatches the messages (their callbacks, for cleared tasks, are dropped).
#pragma once

namespace nVQTEST {

// The calling thread's own state in the library (its last-error record),
// brought to the same state at the start of each test and at its end before
// the live allocations are compared. The default makes the record hold one
// known failure; a program with the library's internals linked in sets one
// that gives the state back (called before main, from a static initialiser).
void setThreadStateSettler(void (*settle)());

}  // namespace nVQTEST
