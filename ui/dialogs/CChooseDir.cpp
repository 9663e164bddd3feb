/*
 * Lets the user pick one row of a table inside a modal dialog. The table reports selection changes
 * to the dialog, which switches the OK button to match, and the dialog's own selection getters
 * pass the question on to whatever table sits in the scroll pane. Rows count from 0 in the table
 * and lines from 1 for callers, so a line above 0 means a real choice.
 */
#include "ui/dialogs/CChooseDir.h"

#include <cstring>
#include <string>

#include "framework/app/CApplication.h"
#include "framework/core/CVoidPtrArray.h"
#include "framework/core/ClassIds.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Draw.h"
#include "platform/resources/Resources.h"
#include "ui/dialogs/CDLOGExtra.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/tables/CTable.h"
#include "ui/text/CAbstractText.h"

namespace {

constexpr long kChooseItem = 1;
constexpr short kListItem = 2;
constexpr short kMessageItem = 4;

}  // namespace

CChoosePane::CChoosePane(CScrollPane* scrollPane, CBureaucrat* supervisor)
    : CSelectTable(scrollPane, supervisor, 0, 0, 10, 10, sizELASTIC, sizELASTIC) {
  // The pane has to be installed in the scroll pane before it is fitted to its enclosure.
  scrollPane->InstallPanorama(this);
  FitToEnclosure(true, true);
  SetSelectionFlags(kSelOneCell);
  SetDblClickCmd(kChooseCommand);
}

void CChoosePane::Prepare() {
  CSelectTable::Prepare();
  plat::TextFont(0);
  GUITextSize(12);
}

void* CChoosePane::GetSelectedObject() {
  // A table can show another sort of array; GetBasedOn then answers null and there is no object to
  // return, though the line number still works.
  auto* list = array ? static_cast<CVoidPtrArray*>(array->GetBasedOn(kClassCVoidPtrArray)) : nullptr;
  const long line = GetSelectedLine();
  if (!list || line <= 0) return nullptr;
  return list->NthItem(line);
}

long CChoosePane::GetSelectedLine() {
  if (!array) return 0;
  TableCell cell{0, 0};
  if (!GetSelect(true, &cell)) return -1;
  return cell.v + 1;
}

CChooseDir::CChooseDir(short titleIndex, short dialogId, bool okAlwaysEnabled, CDirectorOwner* owner)
    : CDLOGExtraDir(dialogId != 0 ? dialogId : kChooseDialog, owner ? owner : static_cast<CDirectorOwner*>(gApplication), titleIndex),
      okAlwaysEnabled(okAlwaysEnabled) {
  // Nothing is selected at the start, so OK begins inactive and waits for ProviderChanged.
  if (!okAlwaysEnabled)
    if (CView* ok = GetWindow()->FindViewByID(kChooseItem)) ok->SetActive(false);
  BeginModalDialog();
}

CView* CChooseDir::GetScrollingField() { return GetWindow()->FindViewByID(kListItem); }

CChoosePane* CChooseDir::GetList() {
  // Both casts are checked because the maker fills the pane after construction; until then, or
  // with a different panorama, the answer is null.
  auto* scroll = dynamic_cast<CScrollPane*>(GetScrollingField());
  return scroll ? dynamic_cast<CChoosePane*>(scroll->GetPanorama()) : nullptr;
}

void* CChooseDir::GetSelectedObject() {
  CChoosePane* list = GetList();
  return list ? list->GetSelectedObject() : nullptr;
}

long CChooseDir::GetSelectedLine() {
  CChoosePane* list = GetList();
  return list ? list->GetSelectedLine() : -1;
}

void CChooseDir::SetMessage(const char* text) { SetFieldContent(GetWindow(), kMessageItem, text); }

void CChooseDir::SetMessage(short listId, short index) {
  std::string text;
  plat::GetIndString(text, listId, index);
  SetMessage(text.c_str());
}

void CChooseDir::SetMessage(const unsigned char* str255) {
  // The first byte of the Pascal string is its length and the text follows it, so the bytes are
  // copied into a string that can supply the closing zero.
  const std::string text(reinterpret_cast<const char*>(str255 + 1), str255[0]);
  SetMessage(text.c_str());
}

void CChooseDir::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  // Selection notices that arrive while the window is hidden leave OK as it is.
  if (reason == kTableSelectionChanged && !okAlwaysEnabled && GetWindow() && GetWindow()->IsVisible()) {
    if (CView* ok = GetWindow()->FindViewByID(kChooseItem)) {
      CChoosePane* list = GetList();
      ok->SetActive(list && list->GetSelectedLine() > 0);
    }
  }
  CDLOGExtraDir::ProviderChanged(provider, reason, info);
}

long CChooseDir::DoChangeableModalDialog(long defaultCmd, bool changeable) {
  // The message is set after construction, so the window is fitted to it only now, just before the
  // loop runs. A dialog resource may lack the message item.
  if (GetWindow()->FindViewByID(kMessageItem)) ResizeMsgWindow(GetWindow(), kMessageItem, false, true);
  return CDLOGExtraDir::DoChangeableModalDialog(defaultCmd, changeable);
}
