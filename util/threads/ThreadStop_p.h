#pragma once
// Shared between the thread object and the stop checks; nothing outside
// this folder includes it.

class CThread;

namespace threads_p {

// The thread object whose Run the calling thread executes, or null.
void SetCurrentThread(CThread* thread);

}  // namespace threads_p
