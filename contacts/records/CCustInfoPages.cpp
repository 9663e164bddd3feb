// The customer document's side of what a script or a hot link does to the
// customer's window: the page it shows, the history record it selects and
// the new records appended through it.

#include <memory>

#include "contacts/records/CCustInfo.h"
#include "contacts/records/CMemo.h"
#include "documents/links/CFileLink.h"
#include "documents/links/LinkIds.h"
#include "framework/core/Failures.h"

namespace cust_info_pages {

constexpr short kLastPage = 3;

}  // namespace cust_info_pages

void CCustInfo::GoPage(short newPage) {
  if (newPage < 0 || newPage > cust_info_pages::kLastPage) return;
  page = newPage;
  if (custWindow) custWindow->GoPage(newPage);
}

CDBResObject* CCustInfo::GetSelectedHistoryObject() {
  if (custWindow && custWindow->HasHistoryPane()) return custWindow->GetSelectedHistoryObject();
  if (!working || !selectedTag || working->GetDataDepth() == kCustDepthListEntry) return nullptr;
  switch (selectedTag) {
    case kTagMemo: return working->FindMemoByID(selectedID);
    case kTagCFileLink: return working->FindDocByID(selectedID);
    default: return nullptr;
  }
}

void CCustInfo::SelectHistoryObject(CDBResObject* record) {
  if (!record) return;
  selectedTag = record->GetBlockStart();
  selectedID = record->GetDBElementID();
  if (custWindow) custWindow->SelectHistoryObject(record);
}

void CCustInfo::DeselectHistoryObject(CDBResObject* record) {
  if (record && record->GetBlockStart() == selectedTag && record->GetDBElementID() == selectedID) selectedTag = 0;
}

void CCustInfo::AppendNewObject(CDBResObject* object) {
  FailNIL(object);
  FailNIL(working);
  auto* memo = dynamic_cast<CMemo*>(object);
  if (!memo) FailEvent();
  working->AppendMemo(memo);
  SetChanged(true);
  SelectHistoryObject(memo);
}

bool CCustInfo::DragIsValid(Point where, CDragCats* task) {
  return custWindow && task && custWindow->PageDragIsValid(where, task);
}

CDBObject* CCustInfo::Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) {
  if (!custWindow || !stream) return nullptr;
  // A property dropped on the profile changes this customer's file: the
  // user is told when the right is refused, and nothing is read.
  constexpr long kProfileRight = 3000;
  if ((tag == kTagCustProp || tag == kTagCustPropValue) && !CanChangeFile(kProfileRight, true))
    return nullptr;
  custWindow->PageInstall1Clone(tag, where, context, stream);
  return nullptr;
}
