/*
 * Shows the document's property list as a four-column table and hands edits and deletions on to
 * the document. A row leads back to its definition through GetRowsObject, and drawing, info and
 * selection start from there. Whether a definition is automatic decides its place, its bold face
 * and an extra question before it is cleared. Column widths follow the frame, so each change of
 * size or font ends in AdjustLabels.
 */
#include "documents/office/CPropTable.h"

#include <algorithm>
#include <memory>
#include <string>

#include "framework/app/CApplication.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/Draw.h"
#include "platform/draw/Fonts.h"
#include "platform/draw/GrafPort.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/PropCodes.h"
#include "documents/office/PropsIds.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/DrawUtils.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/find/MatchTests.h"

namespace {

constexpr short kColumns = 4;
constexpr short kColumnWidth = 100;  // columns 1 to 3, unscaled
constexpr short kNameColumnLeast = 100;
constexpr short kTextInset = 2;
constexpr long kCmdGetInfo = 2002;
constexpr long kCmdOpenContactList = 2035;
constexpr unsigned long kPropFlavour = FourCC("CPrp");
constexpr unsigned long kNoDrag = 1;

// Entries of 2073.
constexpr short kPersonLevel = 75;
constexpr short kCompanyLevel = 76;
constexpr short kAttr1Text = 77;
constexpr short kAttr2Text = 110;
constexpr short kClearAutoQuestion = 108;
constexpr short kClearValuesQuestion = 91;
constexpr long kAnswerRemoveValues = 2321;
constexpr long kAnswerCancel = 101;

bool IsAuto(CCustPropBase* prop) {
  return IsAutoPropCode(StdString(prop->GetStringID()));
}


}  // namespace

// Both objects must be property definitions, since the casts are unchecked. The name counts only
// when both are automatic or both are not.
short CPropTable_CompareObjects(CDBObject* a, CDBObject* b) {
  auto* pa = static_cast<CCustPropBase*>(a);
  auto* pb = static_cast<CCustPropBase*>(b);
  const bool autoA = IsAuto(pa), autoB = IsAuto(pb);
  if (autoA != autoB) return autoA ? -1 : 1;
  return CompareCStrings(static_cast<const char*>(pa->GetName()), static_cast<const char*>(pb->GetName()), true);
}

// The stable sort leaves definitions that compare equal in the order they had, so sorting again
// does not make rows jump.
void SortProps(std::vector<CDBObject*>* props) {
  std::stable_sort(props->begin(), props->end(),
                   [](CDBObject* a, CDBObject* b) { return CPropTable_CompareObjects(a, b) < 0; });
}

CPropTable::CPropTable(CScrollPane* pane, CPropsDoc* owner, CView* headerPane)
    : CDisplayTable(pane, owner->GetPropList()), doc(owner), header(headerPane) {
  SetObjectType(kPropertyKind);
  SetPermissions(true, true, true);
  AddCol(kColumns - 1, 0);
  SetDefaults(kColumnWidth, 16);
  SetDblClickCmd(kCmdGetInfo);
  SetCanDrag(true);
  // Contacts dropped on a property get its value.
  AddPasteType(FourCC("HFcn"));
  AddPasteType(FourCC("HFad"));
  AdjustLabels();
  SortObjects();
}

void CPropTable::SetCanDrag(unsigned char can) { SetDragClipType(can ? kPropFlavour : kNoDrag); }

// The name column takes what the three fixed columns leave. Unscaled, a frame 500 wide gives it
// 200; one 350 wide would leave 50, so it gets 100 and the columns run wider than the frame.
void CPropTable::AdjustLabels() {
  LongRect f;
  GetFrame(&f);
  const long width = f.right - f.left;
  const long others = GUIScaleSize(kColumnWidth);
  const long first = std::max<long>(width - 3 * others, GUIScaleSize(kNameColumnLeast));
  SetColWidth(0, short(first));
  for (short c = 1; c < kColumns; ++c) SetColWidth(c, short(others));
  if (!header) return;
  auto* label1 = dynamic_cast<CPane*>(header->FindViewByID(1));
  if (!label1) return;
  // Labels and table are different panes with their own coordinates, so positions are compared in
  // the window's.
  auto inWindow = [](CPane* pane, LongRect frame) {
    Rect r;
    pane->FrameToWindR(&frame, &r);
    return r;
  };
  LongRect f1;
  label1->GetFrame(&f1);
  const Rect top = inWindow(label1, f1);
  for (short c = 1; c < kColumns; ++c) {
    auto* label = dynamic_cast<CPane*>(header->FindViewByID(c + 1));
    if (!label) continue;
    LongRect lf, cf;
    label->GetFrame(&lf);
    GetCellRect(TableCell{0, c}, &cf);
    const Rect at = inWindow(label, lf);
    const Rect column = inWindow(this, cf);
    // Moves by the difference only: a label at 180 over a column starting at 200 goes 20 to the
    // right. Its top is lined up with that of label 1, which itself stays put.
    label->Offset(column.left - at.left, top.top - at.top, true);
  }
}

void CPropTable::ChangeSize(Rect* delta, bool redraw) {
  // The base goes first, because AdjustLabels reads the new width from the frame.
  CDisplayTable::ChangeSize(delta, redraw);
  AdjustLabels();
}

void CPropTable::ChangePrefFontAttr() {
  CDisplayTable::ChangePrefFontAttr();
  AdjustLabels();
}

void CPropTable::DoCommand(long command) {
  CDisplayTable::DoCommand(command);
  // Editing may have changed the name, and with it the row's place.
  if (command == kCmdGetInfo) SortObjects();
}

// The order of the texts must match the columns, as DrawCell picks one by the cell's column
// number. With both attributes set the last text holds the two joined by a comma; with neither it
// is empty.
std::vector<std::string> CPropTable::CellTexts(CCustPropBase* prop) {
  std::string attrs;
  if (prop->GetPropAttr(kPropAttr1)) attrs = plat::IndString(kPropsMessages, kAttr1Text);
  if (prop->GetPropAttr(kPropAttr2)) {
    if (!attrs.empty()) attrs += ", ";
    attrs += plat::IndString(kPropsMessages, kAttr2Text);
  }
  return {StdString(prop->GetName()), StdString(prop->GetTypeName()),
          plat::IndString(kPropsMessages, prop->IsPersonLevel() ? kPersonLevel : kCompanyLevel), attrs};
}

void CPropTable::DrawCell(TableCell cell, Rect* r) {
  auto* prop = dynamic_cast<CCustPropBase*>(GetRowsObject(cell.v));
  if (!prop || cell.h < 0 || cell.h >= kColumns) return;
  const std::string text = CellTexts(prop)[std::size_t(cell.h)];
  Str255 p;
  plat::SetPString(p, text);
  const short inset = kTextInset;
  TruncStringWidth(p, short(r->right - r->left - inset));
  plat::TextFace(plat::Style(IsAuto(prop) ? int(plat::bold) : 0));
  plat::MoveTo(short(r->left + inset), short(r->bottom - GUIScaleSize(4)));
  plat::DrawString(p);
  // Back to the plain face, so that bold does not carry over into what is drawn next.
  plat::TextFace(plat::Style(0));
}

bool CPropTable::DoObjectGetInfo(CDBObject* obj) {
  auto* prop = dynamic_cast<CCustPropBase*>(obj);
  if (!prop) return false;
  // A definition with id 0 is first handed to the document to be saved, before it is checked
  // against the file.
  if (prop->GetResID() == 0) doc->AddSaveObject(prop);
  CDBResObject* current = prop;
  if (!doc->CheckToUpdateObj(&current, doc->GetPropList()) || !current) return false;
  // The check gets the pointer's address and may change it, so the definition to edit is taken
  // from there and not from the row.
  prop = dynamic_cast<CCustPropBase*>(current);
  return prop && doc->EditProp(&prop);
}

// All questions come before anything is changed, and values go before the definition. If the
// values cannot be removed, the definition stays.
bool CPropTable::DoObjectClear(CDBObject* obj) {
  auto* prop = dynamic_cast<CCustPropBase*>(obj);
  if (!prop) return false;
  if (IsAuto(prop) && !ConfirmDialogString(kPropsMessages, kClearAutoQuestion, 32, 0, 0)) return false;
  const long answer = Choose2DialogString(kPropsMessages, kClearValuesQuestion, 4, 32, 2);
  if (answer == kAnswerCancel) return false;
  // Any answer other than this one and cancel deletes the definition without touching the
  // contacts' values.
  if (answer == kAnswerRemoveValues) {
    CustPropContacts* contacts = GetCustPropContacts();
    if (!contacts) return false;
    if (!contacts->ContactListOpen() && gApplication) gApplication->DoCommand(kCmdOpenContactList);
    // Asked again, since the command may not have opened the list.
    if (!contacts->ContactListOpen() || !contacts->RemovePropertyFromAllCusts(prop)) return false;
  }
  if (prop->GetResID() == 0) return CDisplayTable::DoObjectClear(prop);
  // The row has to go while the object still exists; DeleteObject may dispose of it.
  CheckToRemoveDisplay(prop);
  if (!doc->DeleteObject(prop, false)) {
    // Kept: it shows again.
    BuildDisplayList();
    return false;
  }
  return true;
}

CCustPropBase* CPropTable::GetSelectedProp() {
  TableCell cell{0, 0};
  if (!HasSelection() || !FirstSelected(&cell)) return nullptr;
  return dynamic_cast<CCustPropBase*>(GetRowsObject(cell.v));
}

// Sorts a copy of the pointers and writes back only the places that differ. The list counts from 1
// and the vector from 0, hence the i - 1. The copy is complete before the first write, so no
// definition is lost when its place is overwritten.
void CPropTable::SortObjects() {
  if (!displayList) return;
  std::vector<CDBObject*> props;
  for (long i = 1; i <= displayList->GetNumItems(); ++i) props.push_back(displayList->NthItem(i));
  SortProps(&props);
  for (long i = 1; i <= long(props.size()); ++i)
    if (displayList->NthItem(i) != props[std::size_t(i - 1)])
      displayList->GetList()->SetArrayItem(props[std::size_t(i - 1)], i);
}
