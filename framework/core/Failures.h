#pragma once
// Raising failures. Each raising call records the code and message in
// gLastError and gLastMessage and throws a CException.
//
// A message reference packs a string list and an index: the high 16 bits
// hold the list id minus 1,024, the low 16 bits the 1-based index. A high
// part of 0 means the general error messages (list 131); an index of 0 or
// below names nothing.

#include "framework/core/CException.h"

// Error codes the framework raises by name.
constexpr short kFailMemFull = -108;
constexpr short kFailResNotFound = -192;
constexpr short kFailEventNotHandled = -1708;
constexpr short kFailCancelled = 1;
constexpr short kFailNoHandle = 64;  // a guarded memory call was given no block

constexpr short kGeneralErrorList = 131;
constexpr short kMessageListBase = 1024;
constexpr short kDataErrorList = 2001;

// The code and message of the most recent failure on this thread. Each
// thread has its own pair, so a worker's failure never changes what the
// main loop reports; the loop clears the main thread's pair after every
// event handled without a failure.
extern constinit thread_local long gLastError;
extern constinit thread_local long gLastMessage;

[[noreturn]] void Failure(short code, long message);
[[noreturn]] void Fail(short code);
// Raises `err` when it is not 0; answers 0 otherwise.
short FailOSErr(short err);
void FailNIL(const void* p);
// Raises the resource manager's last error, or resource-not-found when
// that is 0, when `p` is null.
void FailNILRes(const void* p);
void FailMemError();
void FailResError();
[[noreturn]] void FailEvent();
[[noreturn]] void FailEventMsg(long message);

// Records a failure without raising it. An earlier message is kept: the
// first, most specific message wins.
void SetFailInfo(short code, long message);

// Packs a string list id and an index into a message reference.
long SpecifyMsg(short listId, short index);
// The string list and index a message reference names.
short MessageListId(long message);
short MessageIndex(long message);
