/*
 * Deletes the owned thread object; a repeated Perform does nothing.
 */
#include "util/threads/CDisposeThread.h"

void CDisposeThread::Perform(long*) { thread.reset(); }
