/*
 * Moves typed data between the application and the system clipboard, shows it in a window, and
 * answers scripts that read or set it. The display and the script handlers build on the two
 * global-scrap methods, which turn platform errors into exceptions. While the window shows, an
 * idle chore compares the system's change count with the one last drawn and rebuilds the view when
 * they differ. The flag windowShown gates the drawing, so showing and hiding must keep the flag,
 * the chore and the window in step.
 */
#include "framework/documents/CClipboard.h"

#include <algorithm>

#include "framework/app/AppGlobals.h"
#include "framework/app/CApplication.h"
#include "framework/app/CChore.h"
#include "framework/core/Allocation.h"
#include "framework/core/Failures.h"
#include "framework/scripting/CAppleEvent.h"
#include "framework/views/CPane.h"
#include "framework/views/CPicture.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "framework/windows/WindowGlobals.h"
#include "platform/clipboard/Scrap.h"
#include "platform/clock/Ticks.h"
#include "platform/memory/Memory.h"

using namespace plat;

namespace {

constexpr short kAEErrWrongType = -1703;
constexpr short kAEErrCantSupply = -10009;
constexpr OSType kTypePICT = FourCC("PICT");
constexpr OSType kTypeText = FourCC("TEXT");
constexpr OSType kTypeStyle = FourCC("styl");
constexpr DescType kTypeList = FourCC("list");

// The clipboard's scroll pane, unscaled: the whole window, with both bars and
// a size box.
constexpr long kPaneSize = 100;

// Hands the idle turns to the clipboard that owns it.
class CClipboardFollower : public CChore {
 public:
  explicit CClipboardFollower(CClipboard* clipboard) : clipboard(clipboard) {}
  void Perform(long* sleep) override { clipboard->FollowScrap(sleep); }

 private:
  // Stays valid because the clipboard holds this chore and withdraws it in its destructor.
  CClipboard* clipboard;  // the owner
};

// Callers here ask again for each operation, so no reference is kept across a call that clears the
// scrap.
ScrapRef CurrentScrap() {
  ScrapRef scrap = nullptr;
  FailOSErr(short(GetCurrentScrap(&scrap)));
  return scrap;
}

// A descriptor of `type` holding the block's bytes (none for a null block).
// The block is disposed of whether or not the descriptor could be made.
void BlockDesc(OSType type, Handle data, AEDesc* out) {
  const Size size = data ? GetHandleSize(data) : 0;
  // The error is held until the block is gone, since FailOSErr raises.
  const OSErr err = AECreateDesc(type, size > 0 ? *data : nullptr, size, out);
  DisposeHandle(data);
  FailOSErr(err);
}

}  // namespace

CClipboard::CClipboard(bool withWindow) : CDirector(gApplication) {
  if (withWindow) {
    auto* w = new CWindow(kWindowId, false, this);
    SetWindow(w);
    scrollPane = new CScrollPane(w, this, kPaneSize, kPaneSize, 0, 0, sizELASTIC, sizELASTIC, true, true, true);
    scrollPane->FitToEnclFrame(true, true);
  }
  // Only once made: a clipboard whose window failed is no clipboard.
  gClipboard = this;
}

CClipboard::~CClipboard() {
  // The application was given a bare pointer to the chore, so it must be withdrawn before the
  // members go.
  Follow(false);
  // Another clipboard may have taken the global over; it is cleared only while it still names this
  // one.
  if (gClipboard == this) gClipboard = nullptr;
}

void* CClipboard::GetBasedOn(short classId) {
  if (classId == kClassCClipboard) return this;
  if (void* p = CDirector::GetBasedOn(classId)) return p;
  return CAppleEventObject::GetBasedOn(classId);
}

// ---- the system clipboard ----

void CClipboard::PutGlobalScrap(OSType type, Handle data) {
  const Size size = data ? GetHandleSize(data) : 0;
  FailOSErr(short(PutScrapFlavor(CurrentScrap(), type, kScrapFlavorMaskNone, size, size > 0 ? *data : nullptr)));
}

// With a null block this only asks: the size goes to lastDataSize and nothing is copied, which is
// how DataSize works.
bool CClipboard::GetGlobalScrap(OSType type, Handle data) {
  ScrapRef scrap = CurrentScrap();
  Size size = 0;
  const OSStatus err = GetScrapFlavorSize(scrap, type, &size);
  // An absent type and an empty one both count as no data; other errors raise.
  if (err == noTypeErr || (err == noErr && size <= 0)) return false;
  FailOSErr(short(err));
  lastDataSize = long(size);
  if (!data) return true;
  SetHandleSize(data, size);
  // The resize reports failure through the memory error, so this check must come before the copy
  // writes into the block.
  FailMemError();
  Size copied = size;
  FailOSErr(short(GetScrapFlavorData(scrap, type, &copied, *data)));
  // The data may have shrunk between the two calls; the block says what came.
  if (copied != size) SetHandleSize(data, copied);
  return true;
}

void CClipboard::EmptyGlobalScrap() { FailOSErr(short(ClearCurrentScrap())); }

void CClipboard::EmptyScrap() { EmptyGlobalScrap(); }

// To put several types at once, call PutGlobalScrap for each and PrivateChanged at the end, as
// DoSetDataEvent does; this redraws after each.
void CClipboard::PutData(OSType type, Handle data) {
  PutGlobalScrap(type, data);
  PrivateChanged();
}

bool CClipboard::GetData(OSType type, Handle* data) {
  *data = nullptr;
  // Starts empty; GetGlobalScrap grows it to the size of the data.
  Handle block = NewHandleCanFail(0);
  if (!block) Failure(kFailMemFull, 0);
  try {
    if (!GetGlobalScrap(type, block)) {
      DisposeHandle(block);
      return false;
    }
  } catch (...) {
    DisposeHandle(block);
    throw;
  }
  *data = block;
  return true;
}

long CClipboard::DataSize(OSType type) {
  try {
    return GetGlobalScrap(type, nullptr) ? lastDataSize : 0;
  } catch (...) {
    return 0;
  }
}

void CClipboard::PrivateChanged() { UpdateDisplay(); }

// ---- the window ----

void CClipboard::UpdateDisplay() {
  if (!windowShown || !scrollPane) return;
  // Taken before the data is read: a change that comes during the rebuild gives a different count,
  // so a later idle look draws again.
  shownChange = GetScrapChangeCount();
  if (clipView) {
    clipView->Refresh();
    // Taken out before the view is deleted, so the scroll pane is not left with a pointer to it.
    scrollPane->InstallPanorama(nullptr);
    delete clipView;
    clipView = nullptr;
  }
  // A picture is preferred to text. The first type with data ends the search even if no view comes
  // of it: with text alone, MakeClipView here gives null and the pane stays empty.
  for (OSType type : {kTypePICT, kTypeText}) {
    Handle data = nullptr;
    if (!GetData(type, &data)) continue;
    clipView = MakeClipView(type, data);
    break;
  }
  if (!clipView) return;
  if (auto* panorama = static_cast<CPanorama*>(clipView->GetBasedOn(kClassCPanorama)))
    scrollPane->InstallPanorama(panorama);
  clipView->Refresh();
}

CPane* CClipboard::MakeClipView(OSType type, Handle data) {
  if (type != kTypePICT || !scrollPane) {
    // Text is shown by the text panes, which a clipboard that has them
    // makes here; this one gives the block back.
    DisposeHandle(data);
    return nullptr;
  }
  CPicture* pane = nullptr;
  try {
    pane = new CPicture(scrollPane, this, kPaneSize, kPaneSize, 0, 0, sizELASTIC, sizELASTIC);
    // Within the scroll pane's bars, which stay in view.
    pane->FitToEnclosure(true, true);
  } catch (...) {
    // The pane is still null if its constructor raised, and deleting null does nothing. The block
    // has not been handed over yet, so it goes here too.
    delete pane;
    DisposeHandle(data);
    throw;
  }
  // The pane owns the picture from here and disposes of it when it goes.
  pane->SetMacPicture(data);
  return pane;
}

void CClipboard::Toggle() {
  if (!window) return;
  // Both are asked, so a window that was hidden some other way while flagged as shown is brought
  // back, not put away.
  if (windowShown && window->IsVisible()) {
    CloseWind(window);
    return;
  }
  // Closing only hid it.
  if (!window->IsVisible()) window->Show();
  window->Select();
  // Set before UpdateDisplay, which returns at once without it.
  windowShown = true;
  Follow(true);
  UpdateDisplay();
}

// Lowers the caller's sleep to at most 30 ticks so that the next turn comes in time: 60 becomes
// 30, while 10 stays 10.
void CClipboard::FollowScrap(long* sleep) {
  if (!windowShown) return;
  // Asking costs a round trip to the display's clipboard owner: not at
  // every turn.
  const unsigned long now = TickCount();
  // With the last look at tick 100, a turn at 129 asks nothing and one at 130 does.
  if (now - lastLook >= unsigned(kFollowTicks)) {
    lastLook = now;
    if (GetScrapChangeCount() != shownChange) UpdateDisplay();
  }
  *sleep = std::min(*sleep, kFollowTicks);
}

void CClipboard::Follow(bool on) {
  // Already in the wanted state: nothing to do, so callers need not check first.
  if (on == bool(follower) || !gApplication) return;
  if (on) {
    follower = std::make_unique<CClipboardFollower>(this);
    lastLook = TickCount();
    gApplication->AssignIdleChore(follower.get());
  } else {
    gApplication->CancelIdleChore(follower.get());
    follower.reset();
  }
}

void CClipboard::CloseWind(CWindow* w) {
  if (!window || w != window) return;
  window->Hide();
  windowShown = false;
  Follow(false);
  Deactivate();
}

bool CClipboard::Close(bool) {
  if (windowShown && window) {
    if (gInBackground) window->Show();
    // This also clears windowShown, so a later Resume leaves the window alone.
    CloseWind(window);
  }
  return true;
}

bool CClipboard::Quit() {
  // The window is only put away: the clipboard and its window live as long
  // as the application, and a quit that another window refuses leaves them
  // as they were.
  return Close(true);
}

void CClipboard::Suspend() {
  if (!windowShown || !window) return;
  window->HideSuspend();
  // Noted before Deactivate can change it; Resume reads it to decide whether to activate again.
  resumeActive = active;
  if (active) Deactivate();
}

void CClipboard::Resume() {
  if (!windowShown || !window) return;
  window->ShowResume();
  if (!resumeActive) return;
  resumeActive = false;
  Activate();
  BecomeGopher(true);
}

// ---- scripting ----

const std::vector<OSType>& CClipboard::GetSupportedTypes() {
  static const std::vector<OSType> types{kTypeText, kTypeStyle, kTypePICT};
  return types;
}

CAppleEventObject* CClipboard::GetContainer() { return gApplication; }
DescType CClipboard::GetClassID() { return kClassID; }
DescType CClipboard::GetDefaultType() { return kTypeList; }

void CClipboard::AccessObject(DescType, const AEDesc*, DescType, DescType, const AEDesc*, AEDesc*) {
  Failure(kAEErrNoSuchElement, 0);
}

// Scripts name the clipboard as a property of its container, not as an element, so the key is a
// property ID.
void CClipboard::MakeSelfDescriptor(DescType* keyForm, AEDesc* keyData) {
  *keyForm = formPropertyID;
  const DescType property = kClassID;
  CreateDesc(typeType, &property, sizeof property, keyData);
}

void CClipboard::DoGetDataEvent(CAppleEvent* event, AEDesc* reply) {
  DescHolder requested;
  event->GetOptionalParamDesc(keyAERequestedType, typeWildCard, requested.ptr());
  event->FailMoreRequiredParams();
  // A single type is wrapped in a list of one, so the code below has one form to deal with.
  if (requested.get().descriptorType == typeType) {
    DescHolder list;
    CreateList(list.ptr());
    AppendDesc(list.ptr(), requested.ptr());
    // Disposed of before the assignment, which would otherwise overwrite the descriptor and leak
    // it.
    AEDisposeDesc(requested.ptr());
    requested.get() = list.release();
  }

  DescHolder answer;
  CreateList(answer.ptr());
  if (requested.get().descriptorType == typeNull) {
    for (OSType type : GetSupportedTypes()) {
      Handle data = nullptr;
      // The result is not tested: an absent type leaves null, which BlockDesc makes an empty item.
      // With only text there, the reply still has three items, the last two empty.
      GetData(type, &data);
      DescHolder item;
      BlockDesc(type, data, item.ptr());
      AppendDesc(answer.ptr(), item.ptr());
    }
  } else {
    if (requested.get().descriptorType != typeAEList) Failure(kAEErrWrongType, 0);
    const long count = CountItems(requested.ptr());
    for (long i = 1; i <= count; ++i) {
      DescHolder wantedDesc;
      GetNthDesc(requested.ptr(), i, typeType, wantedDesc.ptr());
      DescType wanted = 0;
      GetDescData(wantedDesc.ptr(), &wanted, sizeof wanted);
      for (OSType type : GetSupportedTypes()) {
        Handle data = nullptr;
        if (!GetData(type, &data)) continue;
        DescHolder item;
        BlockDesc(type, data, item.ptr());
        // The first supported type that has data and passes this test answers the wanted type; a
        // refused item is released with its holder.
        if (MayCoerceDesc(wanted, item.ptr()) != noErr) continue;
        AppendDesc(answer.ptr(), item.ptr());
        break;
      }
    }
    // Types that cannot be supplied are passed over; the event fails only when none could be.
    if (CountItems(answer.ptr()) == 0) Failure(kAEErrCantSupply, 0);
  }
  *reply = answer.release();
}

void CClipboard::DoSetDataEvent(CAppleEvent* event, AEDesc*) {
  DescHolder list;
  event->GetRequiredParamDesc(keyAEData, typeAEList, list.ptr());
  event->FailMoreRequiredParams();
  // Emptied only after the parameters are checked, so a malformed event leaves the old contents.
  EmptyScrap();
  const long count = CountItems(list.ptr());
  for (long i = 1; i <= count; ++i) {
    DescHolder item;
    GetNthDesc(list.ptr(), i, typeWildCard, item.ptr());
    // No break here: an item is stored under each supported type it can be coerced to.
    for (OSType type : GetSupportedTypes()) {
      DescHolder coerced;
      if (AECoerceDesc(item.ptr(), type, coerced.ptr()) != noErr) continue;
      const Size size = AEGetDescDataSize(coerced.ptr());
      Handle data = NewHandleCanFail(long(size));
      if (!data) Failure(kFailMemFull, 0);
      try {
        if (size > 0) FailOSErr(AEGetDescData(coerced.ptr(), *data, size));
        PutGlobalScrap(type, data);
      } catch (...) {
        DisposeHandle(data);
        throw;
      }
      // PutGlobalScrap leaves the block with its caller, so it is released on both paths.
      DisposeHandle(data);
    }
  }
  PrivateChanged();
}
