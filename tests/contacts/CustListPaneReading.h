#pragma once
// What a customer table shows, read as the user reads it: the names of the
// rows in order and the count text in the bar.

#include <string>
#include <vector>

#include "contacts/CCustListPane.h"
#include "contacts/records/CCustomer.h"
#include "framework/core/ClassIds.h"
#include "platform/memory/Memory.h"
#include "store/objects/CObjectList.h"
#include "ui/text/CAbstractText.h"

namespace custlistreading {

inline std::vector<std::string> ShownNames(CCustListPane* pane) {
  std::vector<std::string> out;
  CObjectList* shown = pane->GetDisplayList();
  for (long i = 1; i <= shown->GetNumItems(); ++i)
    out.push_back(StdString(static_cast<CCustomer*>(shown->NthItem(i))->GetName()));
  return out;
}

inline std::string CountText(CCustListPane* pane) {
  if (!pane->GetCountField()) return "(no count field)";
  auto* field = static_cast<CAbstractText*>(pane->GetCountField()->GetBasedOn(kClassCAbstractText));
  if (!field) return "(no field)";
  Handle h = field->GetTextHandle();
  return h ? std::string(*h, std::size_t(plat::GetHandleSize(h))) : std::string();
}

}  // namespace custlistreading
