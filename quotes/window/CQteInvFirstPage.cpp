/*
 * Lets the user edit the name and notes of a quote or invoice header in two fields built from an
 * item list. DisplayInfo binds the page to the pane's current header and fills the fields; edits
 * flow back through ProviderChanged, and CollectData writes both fields at once. boundHeader
 * serves to follow the header's life, while writes ask the pane for its header afresh. Other
 * queries and list updates are passed on to the pane, and without one they give null or do
 * nothing.
 */
#include "quotes/window/CQteInvFirstPage.h"

#include <algorithm>
#include <string>

#include "contacts/window/CCustQuoteInvBase.h"
#include "framework/core/GUIScale.h"
#include "framework/core/LongGeometry.h"
#include "quotes/records/CQuoteHeader.h"
#include "quotes/window/QuoteViews.h"
#include "ui/controls/CDepthBorder.h"
#include "ui/dialogs/CDialogText.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/text/CAbstractText.h"

namespace {

constexpr long kPageSuccessorNotice = 2038;
constexpr long kPageFieldTyped = kTextChanged;
constexpr long kPageFieldLeft = kBurGaveUpTarget;
constexpr long kPageAllEdges = 15;
constexpr short kPageNameColumn = 1;

// The pane's size less 2 each way, unscaled, as the farm takes it.
long InnerSize(CCustQuoteInvBase* pane, bool width) {
  if (!pane) return 10;
  LongRect frame;
  pane->GetFrame(&frame);
  const long size = width ? frame.right - frame.left : frame.bottom - frame.top;
  // The floor keeps a tiny pane from giving a zero or negative size: an unscaled 300 gives 298,
  // but 8 gives 10 rather than 6.
  return std::max(10L, GUIScaleDownSize(size) - 2);
}

std::string FieldText(CView* root, short item) {
  return std::string(static_cast<const char*>(GetFieldCString(root, item)));
}

}  // namespace

CQteInvFirstPage::CQteInvFirstPage(CCustQuoteInvBase* pane, short itemsID)
    : CTEMPLFarm(itemsID, pane, pane, InnerSize(pane, true), InnerSize(pane, false), 0, 0, sizELASTIC, sizELASTIC),
      pane(pane) {
  SetWantsClicks(true);
  // A field is null when the list lacks the item or holds another kind of view there, hence the
  // tests before each use of the pointers.
  nameField = dynamic_cast<CDialogText*>(FindMyViewByID(kNameItem));
  notesField = dynamic_cast<CDialogText*>(FindMyViewByID(kNotesItem));
  if (nameField) nameField->SetConstraints(false, nameField->GetMaxLength());
  if (notesField) notesField->SetConstraints(false, notesField->GetMaxLength());
  SetBorder(new CDepthBorder(this, true, true, 1, -1, -1, kPageAllEdges));
  Hide();
}

CQteInvFirstPage::~CQteInvFirstPage() {
  if (boundHeader) CancelDependency(boundHeader);
}

void* CQteInvFirstPage::GetBasedOn(short classId) {
  return classId == kClassCQteInvFirstPage ? this : CTEMPLFarm::GetBasedOn(classId);
}

CQuoteHeader* CQteInvFirstPage::GetCurrentHeader() { return pane ? pane->GetCurrentHeader() : nullptr; }
CCustInfo* CQteInvFirstPage::GetDocument() { return pane ? pane->GetDocument() : nullptr; }
CCustomer* CQteInvFirstPage::GetCustObject() { return pane ? pane->GetCustObject() : nullptr; }
CCustHistory* CQteInvFirstPage::GetHistPane() { return pane ? pane->GetHistPane() : nullptr; }

void CQteInvFirstPage::SortObjects(unsigned char scroll) {
  if (pane) pane->SortObjects(scroll);
}

void CQteInvFirstPage::RefreshObjectCell(CDBResObject* object, short column) {
  if (pane) pane->RefreshObjectCell(object, column);
}

void CQteInvFirstPage::MarkChanged() { SetChanged(true); }

void CQteInvFirstPage::DisplayInfo() {
  // Dropping the old header first leaves a single dependency after repeated calls, even when the
  // header is the same.
  if (boundHeader) CancelDependency(boundHeader);
  boundHeader = GetCurrentHeader();
  if (boundHeader) DependUpon(boundHeader);
  displaying = true;
  if (boundHeader) {
    SetFieldContent(this, kNameItem, boundHeader->GetName());
    SetFieldContent(this, kNotesItem, boundHeader->GetNotes());
  } else {
    SetFieldContent(this, kNameItem, "");
    SetFieldContent(this, kNotesItem, "");
  }
  // A named header must keep a name. A new quote has none until the user
  // gives it one: requiring it would hold the target in the empty field and
  // refuse every other view of the quote, a dropped line's among them.
  if (nameField)
    nameField->SetConstraints(boundHeader && !boundHeader->GetName().IsEmpty(), nameField->GetMaxLength());
  displaying = false;
}

void CQteInvFirstPage::CollectData() {
  CQuoteHeader* header = GetCurrentHeader();
  if (!header) return;
  // An emptied name leaves the last one: a header is never nameless.
  if (const std::string name = FieldText(this, kNameItem); !name.empty()) header->SetName(name.c_str());
  // Unlike the name, notes may be emptied, so empty text is written too.
  if (notesField) header->SetNotes(CString(FieldText(this, kNotesItem).c_str()));
}

void CQteInvFirstPage::BuildAfterActivate() {}

void CQteInvFirstPage::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kPageSuccessorNotice) {
    CTEMPLFarm::ProviderChanged(provider, reason, info);
    if (provider == boundHeader && info) {
      CancelDependency(boundHeader);
      // The notice must carry the successor as a CCollaborator pointer: a void* has to go back to
      // the type it was made from before it can be turned into a CQuoteHeader.
      boundHeader = static_cast<CQuoteHeader*>(static_cast<CCollaborator*>(info));
      DependUpon(boundHeader);
    }
    return;
  }
  CQuoteHeader* header = GetCurrentHeader();
  // The name is written at each change of its text, so the pane's list and its order follow the
  // typing; an empty field is passed over. The notes wait until their field is left.
  if (header && reason == kPageFieldTyped && provider == nameField) {
    if (const std::string name = FieldText(this, kNameItem); !name.empty()) {
      header->SetName(name.c_str());
      RefreshObjectCell(header, kPageNameColumn);
      SortObjects(false);
    }
  } else if (header && reason == kPageFieldLeft && provider == notesField) {
    header->SetNotes(CString(FieldText(this, kNotesItem).c_str()));
  }
  CTEMPLFarm::ProviderChanged(provider, reason, info);
}

void CQteInvFirstPage::RemoveProvider(CCollaborator* provider) {
  // Forgotten without a cancel, so the destructor does not reach for a header that is gone.
  if (provider == boundHeader) boundHeader = nullptr;
  CTEMPLFarm::RemoveProvider(provider);
}
