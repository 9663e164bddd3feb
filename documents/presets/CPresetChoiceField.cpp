/*
 * Joins a text field and a popup of list entries in one bordered pane. The constructor makes only
 * the pane; the first SetPresetResID creates both subviews, so until then CollectData answers an
 * empty string and Validate true. Afterwards ProviderChanged receives their notices: a text change
 * is passed on as kPresetTextChanged, a picked entry is copied into the field, and a fixed popup
 * item runs the list editor. The field, the popup and `listId` must name the same list.
 */
#include "documents/presets/CPresetChoiceField.h"

#include <vector>

#include "framework/core/GUIScale.h"
#include "platform/draw/Draw.h"
#include "documents/presets/CEditChoiceField.h"
#include "documents/presets/CEditPresetField.h"
#include "documents/presets/CPresetField.h"
#include "documents/presets/CPresetFieldPop.h"
#include "documents/presets/CPresetLists.h"
#include "documents/presets/PresetChoiceServices.h"
#include "ui/controls/CPopupMenu.h"
#include "ui/text/CAbstractText.h"

namespace {

constexpr long kPopupRoom = 17;  // right of the border, for the popup
constexpr long kPopupWidth = 15;
constexpr long kPopupHeight = 16;
constexpr long kFieldNarrower = 18;
constexpr long kFieldHeight = 14;

}  // namespace

CPresetChoiceField::CPresetChoiceField(CView* enclosure, CBureaucrat* supervisor, long aWidth, long aHeight, long h,
                                       long v)
    : CPane(enclosure, supervisor, aWidth + 3, aHeight + 1, h - 1, v - 1, sizFIXEDSTICKY, sizFIXEDSTICKY),
      unscaledWidth(aWidth + 3) {
  wantsClicks = true;
  auto* frame = new CPaneBorder(kBorderBox);
  // The negative right margin ends the border 17 scaled units short of the pane's edge, leaving
  // room for the popup.
  Rect margin{0, 0, 0, short(-GUIScaleSize(kPopupRoom))};
  frame->SetMargin(&margin);
  SetBorder(frame);
}

void* CPresetChoiceField::GetBasedOn(short classId) {
  return classId == kClassCPresetChoiceField ? this : CPane::GetBasedOn(classId);
}

void CPresetChoiceField::SetPresetResID(long id) {
  listId = id;
  if (field) {
    // The popup is made in the same call as the field, so testing `field` covers both.
    field->SetListID(id);
    popup->SetListID(id);
    return;
  }
  Prepare();
  plat::TextFont(kPresetFieldFont);
  GUITextSize(kPresetFieldSize);
  // With a given width of 100, unscaledWidth is 103: the text field is 85 wide, from 1 to 86, and
  // the popup takes 88 to 103.
  field = new CEditChoiceField(this, this, unscaledWidth - kFieldNarrower, kFieldHeight, 1, 1, id);
  popup = new CPresetFieldPop(this, this, kPopupWidth, kPopupHeight, unscaledWidth - kPopupWidth, 0, id);
  popup->SetTextFont(kPresetFieldFont, kPresetFieldSize);
  plat::TextFont(0);
}

CString CPresetChoiceField::CollectData() { return field ? field->GetTextCString() : CString(); }

bool CPresetChoiceField::Validate() { return !field || field->Validate(); }

void CPresetChoiceField::SetCheckList(bool on) {
  if (field) field->SetCheckList(on);
}

void CPresetChoiceField::SetWantsClicks(bool wants) {
  CPane::SetWantsClicks(wants);
  if (!border) return;
  border->SetPattern(wants ? &plat::kBlackPattern : &plat::kGrayPattern);
  RefreshBorder();
}

void CPresetChoiceField::RunListEditor() {
  CPresetLists* lists = OfficePresetLists();
  if (!lists) return;
  CEditPresetField editor(lists, listId);
  editor.Run();
}

void CPresetChoiceField::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (field && provider == field && reason == kTextChanged) {
    BroadcastChange(kPresetTextChanged, nullptr);
  } else if (popup && provider == popup && reason == kPopupChanged && info) {
    const short item = *static_cast<short*>(info);
    // Fixed items are tested first, since their numbers follow the last entry and name no text.
    if (popup->IsFixedItem(item)) {
      RunListEditor();
    } else if (CPresetLists* lists = OfficePresetLists(); lists && field) {
      const std::vector<std::string>& entries = lists->GetPresetFieldRec(listId)->Entries();
      // RebuildMenu puts entry n at item n, so item 3 is entries[2]; an item beyond the list as it
      // is now changes nothing.
      if (item >= 1 && std::size_t(item) <= entries.size()) {
        field->SetTextCString(entries[std::size_t(item - 1)].c_str());
        field->Refresh();
        BroadcastChange(kPresetTextChanged, nullptr);
        SetChanged(true);
      }
    }
  }
  CPane::ProviderChanged(provider, reason, info);
}

CPresetChoiceField* MakePresetChoiceField(const std::string& /*itemText*/, long width, long height, long h, long v,
                                          CView* enclosure, CBureaucrat* supervisor) {
  return new CPresetChoiceField(enclosure, supervisor, width, height, h, v);
}
