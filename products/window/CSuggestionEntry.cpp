/*
 * A text field that turns dropped or pasted products and catalogue items into text links. Paste
 * wraps the clipboard data in a stream and passes it to the window's document; Install1Clone reads
 * one object from such a stream for its code and name, and InstallLink writes these into the text.
 * The field won't give up the focus in a visible window while its braces fail the check in
 * Validate.
 */
#include "products/window/CSuggestionEntry.h"

#include <memory>
#include <string>
#include <string_view>

#include "catalogue/records/CCatObject.h"
#include "framework/app/CApplication.h"
#include "framework/core/CString.h"
#include "framework/core/GUIScale.h"
#include "framework/core/PStrings.h"
#include "framework/documents/CClipboard.h"
#include "framework/menus/CBartender.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "products/records/CPriceObjectClip.h"
#include "products/records/ProductSuggestions.h"
#include "store/stream/CDBStream.h"
#include "ui/dialogs/StandardDialogs.h"
#include "ui/drag/CDragCats.h"
#include "ui/drag/CDragDoc.h"

namespace {

constexpr short kSuggEntryFont = 3;
constexpr short kSuggEntrySize = 9;
constexpr OSType kSuggProductFlavour = FourCC("PceO");
constexpr OSType kSuggCatalogueFlavour = FourCC("CatO");
// The class tags a link is written for: a product clip, a catalogue item
// and a catalogue bundle.
constexpr unsigned short kSuggProductTag = 48;
constexpr unsigned short kSuggCatItemTag = 54;
constexpr unsigned short kSuggBundleTag = 57;

bool IsSuggestionTag(unsigned short tag) {
  return tag == kSuggProductTag || tag == kSuggCatItemTag || tag == kSuggBundleTag;
}

// Whether another object that becomes a link follows in the stream.
bool MoreLinksFollow(CDBStream* stream) {
  // A tag takes two bytes, high byte first: 0 and 54 make 54, a catalogue item. With fewer bytes
  // left, no object can follow.
  if (!stream->CanReadMore(2)) return false;
  unsigned char tag[2] = {0, 0};
  stream->LookNextPart(tag, 2);
  return IsSuggestionTag(static_cast<unsigned short>((tag[0] << 8) | tag[1]));
}

// The result points into the text passed in, so that string must outlive it. The limit counts
// bytes, not characters.
std::string_view Cut255(const CString& text) {
  return plat::Utf8Cut(std::string_view(text, std::size_t(text.length())), kMaxSuggestionLinkBytes);
}

}  // namespace

CSuggestionEntry::CSuggestionEntry(CScrollPane* scroll, CView* supervisor)
    : CMultiLineField(scroll, supervisor, 10, 10, 0, 0, sizELASTIC, sizELASTIC, false, false) {
  SetBorder(nullptr);
  SetFontNumber(kSuggEntryFont);
  SetFontSize(short(GUIScaleSize(kSuggEntrySize)));
  scroll->InstallPanorama(this);
  FitToEnclosure(true, true);
  AdjustBounds();
}

void* CSuggestionEntry::GetBasedOn(short classId) {
  return classId == kClassCSuggestionEntry ? this : CMultiLineField::GetBasedOn(classId);
}

// An active field takes the link at the insertion point; an inactive one gets it appended to its
// text.
void CSuggestionEntry::InstallLink(CString& code, CString& name, unsigned char more) {
  Prepare();
  if (IsActive()) {
    long start = 0, end = 0;
    GetSelection(&start, &end);
    // Collapsing the selection to its start keeps the selected text: a selection from 4 to 9
    // becomes a caret at 4, and the link goes in before the text.
    SetSelection(start, start, false);
    const std::string_view codeText = Cut255(code);
    const std::string_view nameText = Cut255(name);
    // Code A12 and name Pen give "{1*A12} Pen", followed by a return when another link is to come.
    InsertTextPtr("{1*", 3, false);
    InsertTextPtr(codeText.data(), long(codeText.size()), false);
    InsertTextPtr("} ", 2, false);
    InsertTextPtr(nameText.data(), long(nameText.size()), false);
    if (more) InsertTextPtr("\r", 1, false);
    Refresh();
  } else {
    std::string text = textObject ? textObject->GetText() : std::string();
    // The link starts on a line of its own, but an empty text gets no leading return. Since each
    // call adds its own separator, the flag for further links isn't needed here.
    if (!text.empty() && text.back() != '\r') text += '\r';
    text += MakeSuggestionLink(std::string_view(code, std::size_t(code.length())),
                               std::string_view(name, std::size_t(name.length())));
    SetTextPtr(text.data(), long(text.size()));
  }
  ScrollToSelection();
  SetChanged(true);
  Notify(nullptr);
}

// Null is returned even on success: the object read serves only to supply the text and is deleted
// on the way out.
CDBObject* CSuggestionEntry::Install1Clone(unsigned short classTag, Point* /*where*/, long* /*context*/,
                                           CDBStream* stream) {
  if (!stream) return nullptr;
  // Catalogue bundles have no class here yet; they are offered nothing.
  std::unique_ptr<CDBObject> object;
  // Both point into the object made below. Moving the smart pointer leaves the object where it is,
  // so they hold until the function returns.
  CString* code = nullptr;
  CString* name = nullptr;
  switch (classTag) {
    case kSuggProductTag: {
      auto clip = std::make_unique<CPriceObjectClip>();
      code = &clip->GetProdCode();
      name = &clip->GetName();
      object = std::move(clip);
      break;
    }
    case kSuggCatItemTag: {
      auto item = std::make_unique<CCatObject>();
      code = &item->GetProdCode();
      name = &item->GetName();
      object = std::move(item);
      break;
    }
    default:
      return nullptr;
  }
  // A failing read deletes the object and goes on up.
  object->SetClipData(stream);
  // This must follow the read, when the stream stands at the next object's tag.
  const bool more = MoreLinksFollow(stream);
  InstallLink(*code, *name, more);
  return nullptr;
}

bool CSuggestionEntry::DragIsValid(Point /*where*/, CDragCats* drag) {
  return drag && ReallyVisible() &&
         (drag->HasClipType(kSuggProductFlavour) || drag->HasClipType(kSuggCatalogueFlavour));
}

void CSuggestionEntry::DoCommand(long command) {
  if (command == cmdPaste && gClipboard) {
    // Products are tried first, so they win when the clipboard holds both kinds.
    for (OSType type : {kSuggProductFlavour, kSuggCatalogueFlavour}) {
      Handle data = nullptr;
      if (!gClipboard->GetData(type, &data) || !data) continue;
      // The stream owns the data from here.
      auto stream = std::make_unique<CDBStream>(data, 1);
      CView* window = GetWindow();
      auto* doc = window ? dynamic_cast<CDragDoc*>(window->GetSupervisor()) : nullptr;
      if (doc) doc->InstallClones(stream.get(), Point{0, 0}, true);
      // Paste ends here even if the window has no document that takes clones; plain text is pasted
      // by the base class when neither kind is found.
      return;
    }
  }
  if (command == cmdNewSuggestionLink) {
    ScrollToSelection();
    InsertTextPtr("{}", 2, true);
    long start = 0, end = 0;
    GetSelection(&start, &end);
    // The caret goes between the braces: inserted at 10, they end at 12 and the caret stands at
    // 11.
    SetSelection(end - 1, end - 1, true);
    return;
  }
  CMultiLineField::DoCommand(command);
}

void CSuggestionEntry::UpdateMenus() {
  CMultiLineField::UpdateMenus();
  if (!gBartender) return;
  gBartender->EnableCmd(cmdNewSuggestionLink);
  // These are the two kinds DoCommand looks for, so Paste is also offered when the clipboard has
  // no text.
  if (gClipboard &&
      (gClipboard->DataSize(kSuggProductFlavour) > 0 || gClipboard->DataSize(kSuggCatalogueFlavour) > 0))
    gBartender->EnableCmd(cmdPaste);
}

bool CSuggestionEntry::BecomeGopher(bool becoming) {
  CView* window = GetWindow();
  // Validate comes last in the chain because it can move the selection and show an alert; the
  // cheaper tests keep it from running when the window is hidden or the field inactive.
  if (!becoming && window && window->IsVisible() && IsActive() && !Validate()) return false;
  return CMultiLineField::BecomeGopher(becoming);
}

bool CSuggestionEntry::Validate() {
  const std::string text = textObject ? textObject->GetText() : std::string();
  long entered = -1;
  if (ScanSuggestionBraces(SuggestionChars(text), &entered)) return CMultiLineField::Validate();
  if (entered > 0) {
    // Selects the single character at the reported position, for example 7 to 8, so that the user
    // sees which brace is meant.
    SetSelection(entered, entered + 1, true);
    ScrollToSelection();
  }
  // The alert's text has two parameters, filled with the opening and the closing brace.
  const std::string message =
      ReplaceParam(ReplaceParam(plat::IndString(kSuggestionAlertList, kSuggestionBracesAlert), "{", 0), "}", 1);
  Str255 alert;
  plat::SetPString(alert, message);
  AlertDialog(alert);
  return false;
}
