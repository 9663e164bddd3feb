/*
 * Fills three pages of the preferences window from the user's record and the office's shared
 * properties, and writes the answers back. A page finds its controls by item number; its
 * DisplayData copies stored values into them and its CollectData copies them back, both doing
 * nothing without a user record. The layout page also owns the working copy of the office's labels
 * that its table edits, so label changes reach the office only when that page is collected. The
 * password command is different: it acts at once, and the box is then shown again to match.
 */
#include "prefs/window/PrefGeneralPages.h"

#include <iterator>
#include <string>

#include "app/toolbar/ToolBar.h"
#include "documents/office/CLabelColour.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CPropsDocDefs.h"
#include "documents/office/PropsIds.h"
#include "documents/shared/CMultiUserDoc.h"
#include "framework/app/CApplication.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CControl.h"
#include "framework/views/CScrollPane.h"
#include "platform/draw/GrafPort.h"
#include "platform/draw/Shapes.h"
#include "platform/resources/Resources.h"
#include "prefs/CEMailAccount.h"
#include "prefs/CUserPrefs.h"
#include "prefs/window/CPrefsDoc.h"
#include "prefs/window/PrefPageOps.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/controls/CColourSample.h"
#include "ui/controls/CDecimalText.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/controls/PanelColours.h"
#include "ui/dialogs/CDialogTextFix.h"
#include "ui/dialogs/CIntegerText.h"
#include "ui/tables/CSelectTable.h"

namespace prefgen {

// ---- The general page's items.
enum : short {
  kPasswordBox = 3,
  kLevelBox = 2,
  kDueMonthsField = 13,
  kToolModeItem = 16,
};

// Check boxes over switches of the user's record, all with the box
// checked while the switch is on.
struct SwitchBox {
  short item;
  unsigned char word;
  unsigned long mask;
};
// Each row is item, word, mask: the first ties box 1 to bit 0x40000 of word 2. Item 9 uses the
// same mask in word 1, so a mask alone does not identify a switch. The password, level, months and
// tool mode items are missing here because they need handling of their own.
constexpr SwitchBox kGeneralSwitches[] = {
    {1, 2, 0x40000},   {4, 1, 0x2000},    {5, 1, 0x100000}, {6, 1, 0x80000},
    {7, 2, 0x8000000}, {8, 1, 0x20000},   {9, 1, 0x40000},  {10, 1, 0x40000000},
    {11, 1, 0x80},     {12, 1, 0x200000}, {15, kPrefTabsWord, kPrefTabsMask},
};

constexpr short kExpertLevel = 2;
constexpr short kNoviceLevel = 1;
// The office demands a program password on every machine.
constexpr unsigned long kPropAttrPasswordDemanded = 2;

// Popup items 1 to 4 in the order the menu lists the modes: none, text,
// small icons, large icons.
constexpr short kToolModeOfItem[] = {kToolModeNone, kToolModeText, kToolModeSmallIcons, kToolModeLargeIcons};

// The position in the table plus one is the menu item, so kToolModeSmallIcons gives 3. A mode not
// in the table falls back to item 1, which is no tool bar.
short ToolModeItem(short mode) {
  for (short i = 0; i < short(std::size(kToolModeOfItem)); ++i)
    if (kToolModeOfItem[i] == mode) return short(i + 1);
  return 1;
}

// The range test comes before the lookup, so item 0 or 5 gives kToolModeNone instead of reading
// outside the table.
short ToolModeOfItem(short item) {
  return item >= 1 && item <= short(std::size(kToolModeOfItem)) ? kToolModeOfItem[item - 1] : kToolModeNone;
}

// ---- The layout page's items.
enum : short {
  kFontPopupItem = 1,
  kFontSizeItem = 2,
  kPanelColourItem = 3,
  kAddressColourItem = 4,
  kLabelPaneItem = 5,
  kLabelNameItem = 6,
  kLabelColourItem = 7,
};

constexpr short kNewLabelNameList = 128;
constexpr short kNewLabelNameIndex = 5;
// The colour swatch at the right end of every label row.
constexpr short kSwatchWidth = 60;

// ---- The personal-details page: the item of each of the user's eight
// texts, in the texts' order.
constexpr short kDetailItems[kMyDetails] = {1, 3, 5, 9, 7, 8, 2, 6};
constexpr short kCommissionItem = 4;
// The commission rate is stored as a fraction and shown as a percentage: 0.15 in the record
// appears as 15 in the field.
constexpr double kPercent = 100.0;

// The change bit the layout page adds when the list font changed.
constexpr unsigned long kListFontChangedBit = 4;

// Gives null both when the page has no such item and when the item is of another class, so callers
// test the result before using it.
template <class T>
T* ItemOf(CTEMPLFarm* page, short item) {
  return dynamic_cast<T*>(page->FindMyViewByID(item));
}

CPropsDoc* OfficeProps() { return gUserPrefs ? gUserPrefs->GetPropsDoc() : nullptr; }

bool PasswordSet() { return gUserPrefs && !gUserPrefs->GetPassword().IsEmpty(); }

}  // namespace prefgen

// ---- General page

CPrefGeneralPane::CPrefGeneralPane(CPrefWindow* window) : CTogglePane(window, kPrefGeneralPaneItems) {
  toolModePopup = prefgen::ItemOf<CBroadcastPop>(this, prefgen::kToolModeItem);
}

void CPrefGeneralPane::DisplayData() {
  if (!gUserPrefs) return;
  for (const prefgen::SwitchBox& s : prefgen::kGeneralSwitches) SetCheckBoxFromPref(this, s.item, s.word, s.mask, true);
  // Only level 2 checks the box. Any other stored level shows unchecked, and collecting the page
  // then stores 1.
  if (auto* level = prefgen::ItemOf<CControl>(this, prefgen::kLevelBox))
    level->SetValue(gUserPrefs->Fields().storedUserLevel == prefgen::kExpertLevel ? 1 : 0);
  ShowPasswordBox();
  if (auto* months = prefgen::ItemOf<CIntegerText>(this, prefgen::kDueMonthsField))
    months->SetIntValue(gUserPrefs->Fields().dueScrollMonths);
  if (toolModePopup) toolModePopup->GetMenu()->SelectItem(prefgen::ToolModeItem(GetPrefToolMode()), kPMCheck);
}

// The box normally tells whether a password is set. When the office demands one and the user is
// not a master user, it is checked and locked even if no password exists yet; CollectData then
// finds a checked box without a password and calls ChangePassword.
void CPrefGeneralPane::ShowPasswordBox() {
  auto* box = prefgen::ItemOf<CControl>(this, prefgen::kPasswordBox);
  if (!box) return;
  CPropsDoc* props = prefgen::OfficeProps();
  const bool administrator = props && props->IsMasterUser();
  if (!administrator && props && props->GetPropAttr(prefgen::kPropAttrPasswordDemanded)) {
    box->SetValue(1);
    box->SetActive(false);
    box->SetWantsClicks(false);
    return;
  }
  box->SetValue(prefgen::PasswordSet() ? 1 : 0);
}

void CPrefGeneralPane::DoCommand(long command) {
  if (command != kCmdChangeProgramPassword) {
    CTogglePane::DoCommand(command);
    return;
  }
  if (!gUserPrefs) return;
  gUserPrefs->ChangePassword(false);
  // The box follows, so that OK does not undo what was just given.
  ShowPasswordBox();
}

void CPrefGeneralPane::CollectData() {
  if (!gUserPrefs) return;
  UserPrefsData& data = gUserPrefs->Fields();
  for (const prefgen::SwitchBox& s : prefgen::kGeneralSwitches) SetPrefFromCheckBox(this, s.item, s.word, s.mask, true);
  if (auto* level = prefgen::ItemOf<CControl>(this, prefgen::kLevelBox))
    data.storedUserLevel = level->GetValue() != 0 ? prefgen::kExpertLevel : prefgen::kNoviceLevel;
  // Three cases: an unchecked box clears the password, a checked box with no password calls
  // ChangePassword, and a checked box with a password already set leaves it alone.
  if (auto* box = prefgen::ItemOf<CControl>(this, prefgen::kPasswordBox)) {
    if (box->GetValue() == 0)
      gUserPrefs->SetPassword("");
    else if (!prefgen::PasswordSet())
      gUserPrefs->ChangePassword(false);
  }
  if (auto* months = prefgen::ItemOf<CIntegerText>(this, prefgen::kDueMonthsField))
    data.dueScrollMonths = short(months->GetIntValue());
  if (toolModePopup) {
    const short mode = prefgen::ToolModeOfItem(toolModePopup->GetMenu()->GetHighlightSelection());
    // Closing the bar turns the mode off, so the mode is stored after it.
    HideToolBar();
    SetPrefToolMode(mode);
    // The bar was hidden above whatever the choice, so it is shown again even when the mode did
    // not change; only the mode for no bar leaves it hidden.
    if (mode != kToolModeNone) ShowToolBar();
  }
}

// ---- Label table

CLabelTable::CLabelTable(CScrollPane* pane, CPane* supervisor, CDialogTextFix* nameField,
                         CColourSample* colourSample, CObjectList* labels)
    : CNameEditTable(pane, supervisor, nameField, labels, true, true), colourSample(colourSample) {
  // The sample stays hidden until DisplayData has a label whose colour it can show.
  if (colourSample) {
    colourSample->SetEditible(true);
    colourSample->Hide();
  }
}

void CLabelTable::DoCommand(long command) {
  if (command == kCmdNewObject) {
    // The label being edited keeps its name first; a name the field
    // refuses keeps the user there.
    if (!BecomeGopher(true)) return;
    const std::string name = plat::IndString(prefgen::kNewLabelNameList, prefgen::kNewLabelNameIndex);
    // RGBColor{} is all zeros, so a new label starts out black.
    NewObject(new CLabelColour(RGBColor{}, name.c_str()));
    return;
  }
  if (command == cmdClear) {
    DeleteSelected();
    return;
  }
  CNameEditTable::DoCommand(command);
}

// The object asked about plays no part: deleting is allowed while the list holds at least one
// label, including the last.
bool CLabelTable::GetCanDelete(CDBObject* /*obj*/) { return list && list->GetNumItems() > 0; }

void CLabelTable::GetRowText(CDBObject* obj, Str255 text) {
  auto* label = obj ? static_cast<CLabelColour*>(obj->GetBasedOn(kClassCLabelColour)) : nullptr;
  // The text is a Pascal string, so a zero length byte makes it empty; a missing object or one
  // that is not a label leaves it so.
  text[0] = 0;
  if (label) label->GetName().GetPStr(text);
}

void CLabelTable::DrawCell(TableCell cell, Rect* r) {
  CNameEditTable::DrawCell(cell, r);
  // Rows count from 0 and list items from 1, so row 0 draws item 1. Rows past the end of the list
  // get no swatch.
  if (!list || cell.v >= list->GetNumItems()) return;
  auto* label = static_cast<CLabelColour*>(list->NthItem(cell.v + 1)->GetBasedOn(kClassCLabelColour));
  if (!label) return;
  // Inset by a pixel, so the cell's selection still shows around it.
  const Rect swatch{short(r->top + 1), short(r->right - GUIScaleSize(prefgen::kSwatchWidth) + 1), short(r->bottom - 1),
                    short(r->right - 1)};
  RGBColor colour{};
  label->GetColour(&colour);
  plat::RGBForeColor(&colour);
  plat::PaintRect(&swatch);
  // The foreground colour belongs to the port and outlasts this call, so without the reset later
  // drawing would come out in the label's colour.
  const RGBColor black{0, 0, 0};
  plat::RGBForeColor(&black);
}

void CLabelTable::CollectData(CDBObject* obj, CString& name) {
  auto* label = obj ? static_cast<CLabelColour*>(obj->GetBasedOn(kClassCLabelColour)) : nullptr;
  if (!label) return;
  label->SetName(name);
  // A hidden sample shows no label's colour, so its value must not be written into this one; the
  // name is stored either way.
  if (colourSample && colourSample->IsVisible()) {
    RGBColor colour{};
    colourSample->GetColour(&colour);
    label->SetColour(&colour);
  }
}

void CLabelTable::DisplayData(CDBObject* obj) {
  CNameEditTable::DisplayData(obj);
  if (!colourSample) return;
  auto* label = obj ? static_cast<CLabelColour*>(obj->GetBasedOn(kClassCLabelColour)) : nullptr;
  if (!label) {
    colourSample->Hide();
    return;
  }
  RGBColor colour{};
  label->GetColour(&colour);
  // The colour is set before the sample is shown, so it does not appear with the previous label's
  // colour.
  colourSample->SetColour(&colour, false);
  colourSample->Show();
  colourSample->Refresh();
}

// ---- Layout page

CPrefLayoutPane::CPrefLayoutPane(CPrefWindow* window) : CTogglePane(window, kPrefLayoutPaneItems) {
  fontPopup = prefgen::ItemOf<CBroadcastPop>(this, prefgen::kFontPopupItem);
  panelSample = prefgen::ItemOf<CColourSample>(this, prefgen::kPanelColourItem);
  addressSample = prefgen::ItemOf<CColourSample>(this, prefgen::kAddressColourItem);
  if (panelSample) panelSample->SetEditible(true);
  if (addressSample) addressSample->SetEditible(true);
  auto* area = prefgen::ItemOf<CScrollPane>(this, prefgen::kLabelPaneItem);
  // Without the scroll pane there is no label table, and CollectData then leaves the office's
  // labels untouched.
  if (!area) return;
  CObjectList* copy = NewLabelList();
  if (CPropsDoc* props = prefgen::OfficeProps()) {
    CObjectList* labels = props->GetLabelColours();
    // Each label is copied, not just the list, because the table changes the label objects
    // themselves.
    for (long i = 1; i <= labels->GetNumItems(); ++i) copy->Append(labels->NthItem(i)->Copy());
  }
  // The snapshot must be taken before the table can edit the copy; CollectData compares against it
  // to see whether the user changed anything.
  shownLabels = LabelsOf(copy);
  labelTable = new CLabelTable(area, this, prefgen::ItemOf<CDialogTextFix>(this, prefgen::kLabelNameItem),
                               prefgen::ItemOf<CColourSample>(this, prefgen::kLabelColourItem), copy);
}

// Takes names and colours by value, so later edits to the label objects cannot alter the result.
// The vector keeps the list's order, so a changed order counts as a difference too. A null list
// gives an empty vector.
std::vector<CPrefLayoutPane::ShownLabel> CPrefLayoutPane::LabelsOf(CObjectList* list) {
  std::vector<ShownLabel> shown;
  for (long i = 1; list && i <= list->GetNumItems(); ++i) {
    auto* label = static_cast<CLabelColour*>(list->NthItem(i)->GetBasedOn(kClassCLabelColour));
    if (!label) continue;
    ShownLabel one{static_cast<const char*>(label->GetName()), RGBColor{}};
    label->GetColour(&one.colour);
    shown.push_back(std::move(one));
  }
  return shown;
}

void CPrefLayoutPane::DisplayData() {
  if (!gUserPrefs) return;
  short font = 0, size = 0;
  gUserPrefs->GetListFontAttr(&font, &size);
  if (auto* sizeField = prefgen::ItemOf<CIntegerText>(this, prefgen::kFontSizeItem)) sizeField->SetIntValue(size);
  // The item shown is remembered so that CollectData can pass it to ChosenFontFamily together with
  // the stored font.
  if (fontPopup) shownFontItem = ShowFontFamilyPopup(fontPopup, font);
  if (panelSample) panelSample->SetColour(&gPanelGrey, false);
  if (addressSample) addressSample->SetColour(&gAddressColour, false);
}

void CPrefLayoutPane::CollectData() {
  if (!gUserPrefs) return;
  short font = 0, size = 0;
  gUserPrefs->GetListFontAttr(&font, &size);
  // Starting from the stored font and size means a missing size field leaves the size as it was.
  const short newFont = ChosenFontFamily(fontPopup, shownFontItem, font);
  short newSize = size;
  if (auto* sizeField = prefgen::ItemOf<CIntegerText>(this, prefgen::kFontSizeItem))
    newSize = short(sizeField->GetIntValue());
  // The font is written and its change bit raised only for a real difference, such as size 9
  // becoming 10. The bit is or-ed in, so changes already noted by others stay.
  if (newFont != font || newSize != size) {
    gUserPrefs->SetListFontAttr(newFont, newSize);
    gUserPrefs->prefsChanged |= prefgen::kListFontChangedBit;
  }
  if (panelSample) panelSample->GetColour(&gPanelGrey);
  if (addressSample) addressSample->GetColour(&gAddressColour);
  if (labelTable) {
    // This must run before the comparison below, which reads names and colours from the table's
    // list.
    labelTable->CollectAllData();
    // The office's labels are everyone's: an unchanged copy written back
    // would undo what another user changed meanwhile.
    CPropsDoc* props = prefgen::OfficeProps();
    if (props && LabelsOf(labelTable->GetList()) != shownLabels) props->SetLabelColours(labelTable->GetList());
  }
}

// ---- Personal-details page

CPrefMePane::CPrefMePane(CPrefWindow* window) : CTogglePane(window, kPrefMePaneItems) {
  // Covers the eight text items but not the commission, and hands each field its own maximum
  // length back so that limit stays the same.
  for (short item : prefgen::kDetailItems)
    if (auto* field = prefgen::ItemOf<CDialogTextFix>(this, item)) field->SetConstraints(false, field->GetMaxLength());
}

void CPrefMePane::DisplayData() {
  if (!gUserPrefs) return;
  const UserPrefsData& data = gUserPrefs->Fields();
  // Texts and items are numbered differently: text 0 is in item 1, text 3 in item 9 and text 7 in
  // item 6. CollectData uses the same table, so both directions agree.
  for (short i = 0; i < kMyDetails; ++i)
    if (auto* field = prefgen::ItemOf<CDialogTextFix>(this, prefgen::kDetailItems[i]))
      field->SetTextPtr(data.myDetails[i], data.myDetails[i].length());
  if (auto* commission = prefgen::ItemOf<CDecimalText>(this, prefgen::kCommissionItem))
    commission->SetDecValue(data.commissionRate * prefgen::kPercent);
}

void CPrefMePane::CollectData() {
  if (!gUserPrefs) return;
  UserPrefsData& data = gUserPrefs->Fields();
  // The old name and address are copied out before the loop overwrites them, since the accounts
  // below are matched against the old values.
  const std::string oldName = static_cast<const char*>(data.myDetails[0]);
  const std::string oldAddress = static_cast<const char*>(data.myDetails[7]);
  for (short i = 0; i < kMyDetails; ++i)
    if (auto* field = prefgen::ItemOf<CDialogTextFix>(this, prefgen::kDetailItems[i]))
      data.myDetails[i] = field->GetTextCString();
  // An account still named as the user was (the first one takes the
  // login's name) goes by the new name, and likewise its address.
  CObjectList* accounts = data.emailAccounts.get();
  for (long i = 1; accounts && i <= accounts->GetNumItems(); ++i) {
    auto* account = static_cast<CEMailAccount*>(accounts->NthItem(i));
    // The two tests are independent: an account with its own name but the user's old address gets
    // only the new address. An empty old name matches accounts whose name is empty, and these take
    // the new name.
    if (static_cast<const char*>(account->name) == oldName) account->name = data.myDetails[0];
    if (static_cast<const char*>(account->address) == oldAddress) account->address = data.myDetails[7];
  }
  if (auto* commission = prefgen::ItemOf<CDecimalText>(this, prefgen::kCommissionItem))
    data.commissionRate = commission->GetDecValue() / prefgen::kPercent;
  // The office's user list shows this user under the name just given.
  CPropsDoc* props = prefgen::OfficeProps();
  const unsigned long me = CMultiUserDoc::LocalUserNumber();
  // This comes after the texts are collected, so the new name is passed on. A user number of 0 is
  // skipped.
  if (props && props->Users() && me != 0) props->Users()->RefreshUser(me, data.myDetails[0]);
}
