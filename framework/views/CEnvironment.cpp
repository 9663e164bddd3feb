/*
 * Resets the pen to its normal state on restore, and copies itself by making a new default
 * environment.
 */
#include "framework/views/CEnvironment.h"

#include "framework/views/ViewClassIds.h"
#include "platform/draw/GrafPort.h"

void* CEnvironment::GetBasedOn(short classId) {
  return classId == kClassCEnvironment ? this : CEnvirons::GetBasedOn(classId);
}

CEnvironment* CEnvironment::Copy() { return new CEnvironment(); }

void CEnvironment::Restore() { plat::PenNormal(); }
