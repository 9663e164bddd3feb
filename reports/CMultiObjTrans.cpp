#include "reports/CMultiObjTrans.h"

#include "store/objects/CDBObject.h"
#include "store/objects/CObjectList.h"
#include "ui/dialogs/StandardDialogs.h"

namespace {

constexpr short kTranslatorTexts = 2049;
constexpr short kNoTranslatorItem = 1;

}  // namespace

CMultiObjTrans::CMultiObjTrans(long aCommand, short aKind) : command(aCommand), kind(aKind) {}

CMultiObjTrans::~CMultiObjTrans() = default;

void CMultiObjTrans::AddObject(CDBObject* object) {
  if (object) objects.push_back(object);
}

void CMultiObjTrans::AddObjectList(CObjectList* list) {
  for (long i = 1; list && i <= list->GetNumItems(); ++i) AddObject(static_cast<CDBObject*>(list->NthItem(i)));
}

bool CMultiObjTrans::CanRun() { return false; }

bool CMultiObjTrans::DoExport() {
  AlertDialogString(kTranslatorTexts, kNoTranslatorItem);
  return false;
}
