/*
 * Collects object pointers in the order they are added and answers every export request with
 * false, leaving them untouched.
 */
#include "reports/CMultiObjTrans.h"

CMultiObjTrans::CMultiObjTrans(long aCommand, short aKind) : command(aCommand), kind(aKind) {}
CMultiObjTrans::~CMultiObjTrans() = default;
void CMultiObjTrans::AddObject(CDBObject* object) { objects.push_back(object); }
void CMultiObjTrans::AddObjectList(CObjectList*) {}
bool CMultiObjTrans::CanRun() { return false; }
bool CMultiObjTrans::DoExport() { return false; }
