/*
 * Answers the task's own class id with the object itself and other ids with null.
 */
#include "framework/core/CTask.h"

#include "framework/core/ClassIds.h"

void* CTask::GetBasedOn(short classId) { return classId == kClassCTask ? this : nullptr; }
