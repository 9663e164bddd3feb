/*
 * Builds a dialog window from its resource record and adds keyboard handling to it. Construction
 * runs in a fixed order: the window, then the pane that holds the items, then the title and the
 * items, and last the size limits, which are measured from the finished window. Shortcut letters
 * are resolved by walking the visible views at the time of the key press, so titles and visibility
 * may change freely. Validation remembers the current target and depends on it, so that a target
 * which goes away meanwhile is forgotten and not used.
 */
#include "ui/dialogs/CDLOGExtra.h"

#include <string>

#include "framework/core/CException.h"
#include "framework/core/EventHelpers.h"
#include "framework/core/Failures.h"
#include "framework/core/TextCase.h"
#include "framework/views/CControl.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/resources/DialogResources.h"
#include "ui/controls/C7IconButton.h"
#include "ui/controls/CButton.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/controls/ControlClassIds.h"
#include "ui/text/CAbstractText.h"
#include "ui/text/TextClassIds.h"
#include "ui/KeyChars.h"

namespace {

constexpr short kDialogScrollStep = 10;

// Document kinds come with scroll bars and a size box.
bool ScrollsForKind(short kind) { return kind == 0 || kind == 8; }
constexpr short kFixedSizeKind = 4;

std::string UpperTitle(CView* view) {
  Str255 p{};
  // The pointer from GetBasedOn is untyped, so it is cast first to CPane and only then down to
  // C7IconButton; DoKeyDown takes the same path.
  if (auto* icon = static_cast<C7IconButton*>(static_cast<CPane*>(view->GetBasedOn(kClassC7IconButton))))
    icon->GetTitle(p);
  else if (auto* button = static_cast<CButton*>(view->GetBasedOn(kClassCButton)))
    button->GetTitle(p);
  // A view that is neither kind of button leaves p zeroed and gives an empty title.
  std::string s(reinterpret_cast<const char*>(p + 1), p[0]);
  if (!s.empty()) ToUpper(s.data(), long(s.size()));
  return s;
}

// Depth first in subview order; hidden views are passed over with what they hold.
void SearchButtons(CView* view, char c, int position, CView** found, int* matches) {
  CList<CView>* subs = view->GetSubviews();
  if (!subs) return;
  // Two matches already make the letter ambiguous, so the walk stops there.
  for (long i = 1; i <= subs->GetNumItems() && *matches < 2; ++i) {
    CView* sub = subs->NthItem(i);
    if (!sub || !sub->IsVisible()) continue;
    if (sub->GetBasedOn(kClassC7IconButton) || sub->GetBasedOn(kClassCButton)) {
      const std::string title = UpperTitle(sub);
      // The size test comes first, so a one-letter title is not read at position 2.
      if (title.size() >= std::size_t(position) && title[std::size_t(position - 1)] == c) {
        // Only the first match is stored; a second one merely raises the count, which tells the
        // caller to ignore found.
        if (++*matches == 1) *found = sub;
      }
    }
    SearchButtons(sub, c, position, found, matches);
  }
}

}  // namespace

CDLOGExtra::CDLOGExtra(short dialogId, CDirector* director, long id) { IDLOGExtra(dialogId, director, id); }

// The sign is turned around, so id 5 gives the view id −5. No panorama exists yet, and the item
// methods do nothing until a subclass makes one.
CDLOGExtra::CDLOGExtra(long id) { SetID(-id); }

CDLOGExtra::~CDLOGExtra() {
  // The dependency is still open only if the window goes while Validate has a target on record.
  if (rememberedTarget) CancelDependency(rememberedTarget);
}

void* CDLOGExtra::GetBasedOn(short classId) {
  return classId == kClassCDLOGExtra ? this : CDialog::GetBasedOn(classId);
}

void CDLOGExtra::IDLOGExtra(short dialogId, CDirector* director, long id) {
  plat::DialogTemplate t;
  // Nothing has been built at this point, so a failure leaves no half-made window contents behind.
  if (plat::GetDialogTemplate(dialogId, &t) != plat::noErr) Failure(kFailResNotFound, 0);
  windowKind = t.procID;
  INewDialog(&t.bounds, false, windowKind, t.goAwayFlag, gDesktop, director);
  dialogResID = dialogId;
  SetID(-id);
  const bool s = ScrollsForKind(windowKind);
  // The panorama must exist before AddDITLItems, which silently adds nothing without it.
  MakePanorama(s, s, s);
  Str255 title;
  // A Pascal string keeps its length in one byte, so the title is limited to 255 bytes.
  const std::size_t n = std::min<std::size_t>(t.title.size(), 255);
  title[0] = static_cast<unsigned char>(n);
  std::copy_n(t.title.begin(), n, title + 1);
  SetTitle(title);
  AddDITLItems(t.itemsID, 0);

  LongRect aperture;
  GetAperture(&aperture);
  const short w = short(aperture.right - aperture.left), h = short(aperture.bottom - aperture.top);
  Rect limits = GetSizeRect();
  // In this rectangle top and left hold the smallest height and width, bottom and right the
  // largest. A 300 by 200 window gets left 300 and top 200; for the fixed kind right and bottom
  // get the same values, which leaves no room to resize.
  limits.top = h;
  limits.left = w;
  if (windowKind == kFixedSizeKind) {
    limits.bottom = h;
    limits.right = w;
  }
  SetSizeRect(&limits);
}

void CDLOGExtra::MakePanorama(bool hScroll, bool vScroll, bool sizeBox) {
  scrolls = hScroll && vScroll;
  CScrollPane* scrollPane = nullptr;
  // Without bars or a size box the farm sits directly in the window and no scroll pane is made.
  if (hScroll || vScroll || sizeBox) {
    scrollPane = new CScrollPane(this, this, 0, 0, 0, 0, sizELASTIC, sizELASTIC, hScroll, vScroll, sizeBox);
    scrollPane->FitToEnclFrame(true, true);
    scrollPane->SetSteps(kDialogScrollStep, kDialogScrollStep);
    scrollPane->SetID(kDialogScrollPaneID);
  }
  CView* encl = scrollPane ? static_cast<CView*>(scrollPane) : this;
  auto* farm = new CTEMPLFarm(0, encl, this, 0, 0, 0, 0, sizELASTIC, sizELASTIC);
  panorama = farm;
  farm->FitToEnclosure(true, true);
  farm->SetWantsClicks(true);
  if (scrollPane) scrollPane->InstallPanorama(farm);
  LongRect interior;
  encl->GetInterior(&interior);
  // The fields run top, left, bottom, right, so the height comes before the width and the bounds
  // start at 0, 0.
  LongRect bounds{0, 0, interior.bottom - interior.top, interior.right - interior.left};
  farm->SetBounds(&bounds);
  farm->SetID(kDialogPanoramaID);
}

void CDLOGExtra::AddDITLItems(short itemListId, long idOffset) {
  if (CTEMPLFarm* farm = GetTemplPanorama()) farm->AddDITLItems(itemListId, idOffset);
}

CTEMPLFarm* CDLOGExtra::GetTemplPanorama() {
  return panorama ? static_cast<CTEMPLFarm*>(panorama->GetBasedOn(kClassCTEMPLFarm)) : nullptr;
}

void CDLOGExtra::Close() { CWindow::Close(); }

void CDLOGExtra::RemoveProvider(CCollaborator* provider) {
  CDialog::RemoveProvider(provider);
  // The provider is going away, so the pointer is cleared here and Validate will neither cancel
  // nor target it afterwards.
  if (provider == rememberedTarget) rememberedTarget = nullptr;
}

bool CDLOGExtra::Validate() {
  // The window itself needs no watching: it outlives its own validation.
  rememberedTarget = gGopher != this ? gGopher : nullptr;
  if (rememberedTarget) DependUpon(rememberedTarget);
  auto forget = [this] {
    if (rememberedTarget) CancelDependency(rememberedTarget);
    rememberedTarget = nullptr;
  };
  // The base validation can run code that moves or destroys the target, which is why the
  // dependency is set up before this call.
  if (!CDialog::Validate()) {
    forget();
    Select();
    return false;
  }
  if (!IsModal() && rememberedTarget && rememberedTarget != gGopher) {
    // The pointer is copied first because forget clears the member. The downcast holds since the
    // value came from gGopher.
    auto* target = static_cast<CBureaucrat*>(rememberedTarget);
    forget();
    target->BecomeGopher(true);
    return true;
  }
  forget();
  return true;
}

CView* CDLOGExtra::FindShortcutButton(char c, int position) {
  CView* found = nullptr;
  int matches = 0;
  SearchButtons(this, c, position, &found, &matches);
  // Both no match and two matches give null, so an ambiguous letter presses nothing at this
  // position.
  return matches == 1 ? found : nullptr;
}

void CDLOGExtra::DoKeyDown(char charCode, unsigned char keyCode, EventRef event) {
  if (event && GetEventHasCommandKeyDown(event) && IsModal()) {
    char c = charCode;
    // Titles are compared in upper case, so the typed letter is raised as well.
    ToUpper(&c, 1);
    CView* button = FindShortcutButton(c, 1);
    // With a button titled Skip, Command-K finds no title starting with K and then matches the
    // second letter.
    if (!button) button = FindShortcutButton(c, 2);
    if (button) {
      if (auto* icon = static_cast<CPane*>(button->GetBasedOn(kClassC7IconButton)))
        static_cast<C7IconButton*>(icon)->SimulateClick();
      else if (auto* push = static_cast<CButton*>(button->GetBasedOn(kClassCButton)))
        push->SimulateClick();
    }
  }
  // A default button keeps Return for itself, so the key moves between fields only when there is
  // none and the target is a text.
  if (charCode == kReturnChar && !IsModal() && !defaultButton && gGopher &&
      gGopher->GetBasedOn(kClassCAbstractText)) {
    DoTab(true);
    return;
  }
  CDialog::DoKeyDown(charCode, keyCode, event);
}
