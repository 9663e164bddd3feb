#include "products/window/CSuggestionEntry.h"

#include "framework/core/CString.h"
#include "framework/views/CScrollPane.h"

CSuggestionEntry::CSuggestionEntry(CScrollPane* scroll, CView* supervisor)
    : CMultiLineField(scroll, supervisor, 10, 10, 0, 0, sizELASTIC, sizELASTIC, false, true) {}

void* CSuggestionEntry::GetBasedOn(short classId) {
  return classId == kClassCSuggestionEntry ? this : CMultiLineField::GetBasedOn(classId);
}

void CSuggestionEntry::InstallLink(CString& /*code*/, CString& /*name*/, unsigned char /*more*/) {}
CDBObject* CSuggestionEntry::Install1Clone(unsigned short /*classTag*/, Point* /*where*/, long* /*context*/,
                                           CDBStream* /*stream*/) {
  return nullptr;
}
bool CSuggestionEntry::DragIsValid(Point /*where*/, CDragCats* /*drag*/) { return false; }
void CSuggestionEntry::DoCommand(long command) { CMultiLineField::DoCommand(command); }
void CSuggestionEntry::UpdateMenus() { CMultiLineField::UpdateMenus(); }
bool CSuggestionEntry::BecomeGopher(bool becoming) { return CMultiLineField::BecomeGopher(becoming); }
bool CSuggestionEntry::Validate() { return CMultiLineField::Validate(); }
