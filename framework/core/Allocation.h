#pragma once
// Allocation that may fail. While such a request runs the application is
// told that a shortage should answer null rather than draw on the memory
// reserve; without an application the calls only allocate.

#include <string_view>

#include "framework/core/Toolbox.h"
#include "platform/appleevents/AEDesc.h"
#include "platform/resources/Resources.h"

Handle NewHandleCanFail(long size);
// The caller checks the result with FailMemError.
void ResizeHandleCanFail(Handle h, long size);
const plat::Resource* GetResourceCanFail(ResType type, short id);
const plat::Resource* GetNamedResourceCanFail(ResType type, std::string_view name);
// Sets whether allocations may fail until changed again; answers the
// previous setting (true while there is no application).
bool SetAllocation(bool canFail);

// Release helpers: each clears the variable first, then releases what it
// held; an empty variable is accepted.
void _TCLForgetHandle(Handle* h);
void _TCLForgetPtr(plat::Ptr* p);
// Resources of the application's own file (reference 1 or less) are never
// released.
void _TCLForgetResource(const plat::Resource** r);
void TCLForgetDesc(plat::AEDesc* desc);
