#include "contacts/window/CMemoInfoPane.h"

#include "framework/views/CScrollPane.h"
#include "ui/dialogs/CTitlePane.h"

CResultField::CResultField(CScrollPane* scroll)
    : CMultiLineField(scroll, scroll, 10, 10, 0, 0, sizELASTIC, sizELASTIC, false, false) {}
CResultField::~CResultField() = default;
void* CResultField::GetBasedOn(short classId) {
  return classId == kClassCResultField ? this : CMultiLineField::GetBasedOn(classId);
}
void CResultField::Scroll(long dh, long dv, bool redraw) { CMultiLineField::Scroll(dh, dv, redraw); }
void CResultField::AdjustBounds() { CMultiLineField::AdjustBounds(); }
void CResultField::OtherScroll(long dh, long dv, bool redraw) { CMultiLineField::Scroll(dh, dv, redraw); }

CObjectiveField::CObjectiveField(CScrollPane* scroll, CResultField* results, CTitlePane* resultsTitle)
    : CMultiLineField(scroll, scroll, 10, 10, 2, 2, sizFIXEDLEFT, sizELASTIC, false, false),
      scroll(scroll),
      results(results),
      resultsTitle(resultsTitle) {}
CObjectiveField::~CObjectiveField() = default;
void* CObjectiveField::GetBasedOn(short classId) {
  return classId == kClassCObjectiveField ? this : CMultiLineField::GetBasedOn(classId);
}
void CObjectiveField::Scroll(long dh, long dv, bool redraw) { CMultiLineField::Scroll(dh, dv, redraw); }
void CObjectiveField::AdjustBounds() { CMultiLineField::AdjustBounds(); }
void CObjectiveField::OtherScroll(long dh, long dv, bool redraw) { CMultiLineField::Scroll(dh, dv, redraw); }
void CObjectiveField::Show() { CMultiLineField::Show(); }
void CObjectiveField::Hide() { CMultiLineField::Hide(); }
void CObjectiveField::ChangeSize(Rect* delta, bool redraw) { CMultiLineField::ChangeSize(delta, redraw); }
void CObjectiveField::FixSize() {}

CMemoInfoPane::CMemoInfoPane(CPane* page, CCustHistory* history) : CCustInfoPane(page, history, 0) {}
CMemoInfoPane::~CMemoInfoPane() = default;
void* CMemoInfoPane::GetBasedOn(short classId) {
  return classId == kClassCMemoInfoPane ? this : CCustInfoPane::GetBasedOn(classId);
}
void CMemoInfoPane::DisplayInfo(CDBResObject*) {}
void CMemoInfoPane::CollectData() {}
void CMemoInfoPane::BuildAfterActivate() {}
void CMemoInfoPane::DoCommand(long command) { CCustInfoPane::DoCommand(command); }
void CMemoInfoPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  CCustInfoPane::ProviderChanged(provider, reason, info);
}
void CMemoInfoPane::RemoveProvider(CCollaborator* provider) { CCustInfoPane::RemoveProvider(provider); }
void CMemoInfoPane::Show() { CCustInfoPane::Show(); }
void CMemoInfoPane::Hide() { CCustInfoPane::Hide(); }
void CMemoInfoPane::ChangeSize(Rect* delta, bool redraw) { CCustInfoPane::ChangeSize(delta, redraw); }
void CMemoInfoPane::ShowPaneOptions() {}
void CMemoInfoPane::SetCallSheet() {}
void CMemoInfoPane::SetHotLink() {}
void CMemoInfoPane::DisplayAddress() {}
void CMemoInfoPane::BuildAddrPopup() {}
void CMemoInfoPane::Print() {}
bool CMemoInfoPane::ShouldShowFull(CMemo*) { return false; }
void CMemoInfoPane::TypeBoxChanged() {}
void CMemoInfoPane::MarkChanged(unsigned long, bool) {}
void CMemoInfoPane::StoreDate(bool) {}
unsigned long CMemoInfoPane::ShownDuration() { return 0; }
void CMemoInfoPane::Dial() {}
CView* CMemoInfoPane::Item(short) { return nullptr; }

CMemoInfoPane* InstallMemoPane(CCustHistory*) { return nullptr; }
