/*
 * Keeps the items and flavours of a drag, follows the mouse while it lasts, and hands the drop to
 * the installed handlers. A caller makes a drag, adds flavours to it, tracks it and then disposes
 * of it; ReceiveOutsideDrop goes through the whole sequence itself for files and texts from
 * outside. Receivers read flavours back through GetFlavorData, which turns to the send procedure
 * for promised ones. The handlers, the pre-receiver and the scripted drop are shared by all drags
 * and guarded by gDragLock. Callbacks are copied or moved out under that lock and called after it
 * is released, so they may install or clear handlers themselves.
 */
#include "platform/drag/Drag.h"

#include <algorithm>
#include <mutex>

#include "platform/draw/Draw.h"
#include "platform/files/Files.h"
#include "platform/files/Trash.h"

namespace plat {

struct DragFlavor {
  FlavorType type = 0;
  // True from a null-data add until SetDragItemFlavorData supplies the bytes; an empty `data`
  // alone does not mean a promise.
  bool promised = false;
  std::vector<UInt8> data;
};

struct DragItem {
  DragItemRef ref = 0;
  Rect bounds{};
  std::vector<DragFlavor> flavors;
};

struct DragRecord {
  std::vector<DragItem> items;
  DragSendDataProc sendProc;
  UInt32 attributes = 0;
  Point origin;
  Point mouse;
  // Set only when TrackDrag ends outside the program's windows with a scripted folder waiting.
  std::optional<FSSpec> dropLocation;
  // Held while sendProc runs, so a nested read of a promise fails instead of recursing.
  bool inSendProc = false;
};

namespace {

std::mutex gDragLock;
DragTrackingHandler gTracking;
DragReceiveHandler gReceive;
std::optional<FSSpec> gScriptedDrop;

struct PreReceiver {
  DragRef drag = nullptr;
  WindowRef window = nullptr;
  const void* owner = nullptr;
  DragPreReceiver receive;
};
PreReceiver gPreReceiver;

// Hands the drop on `window` to whatever took it while tracking, once.
void PreReceive(WindowRef window, DragRef drag) {
  DragPreReceiver receive;
  {
    std::lock_guard lock(gDragLock);
    if (gPreReceiver.drag != drag || gPreReceiver.window != window) return;
    // Taken and cleared before the call, so the receiver hears one drop only and may set or clear
    // a pre-receiver without meeting the held lock.
    receive = std::move(gPreReceiver.receive);
    gPreReceiver = {};
  }
  if (receive) receive(window, drag);
}

// The pointer reaches into the drag's vector and goes stale once an item is added. A null drag
// gives null, which lets callers look up first and check the drag afterwards.
DragItem* FindItem(DragRef drag, DragItemRef item) {
  if (!drag) return nullptr;
  for (auto& each : drag->items)
    if (each.ref == item) return &each;
  return nullptr;
}

DragFlavor* FindFlavor(DragItem* item, FlavorType type) {
  if (!item) return nullptr;
  for (auto& f : item->flavors)
    if (f.type == type) return &f;
  return nullptr;
}

// The XOR outline: framed in a port of its own over the whole screen, so a
// second painting in the same place takes it away.
class Outline {
 public:
  explicit Outline(RgnHandle shape) : shape(*shape) {
    // The caller's current port is put back after the setup and after each painting, so tracking
    // never changes where handlers draw.
    GrafPtr previous = GetPort();
    port = CreateNewPort();
    if (port) {
      SetPort(port);
      Region everywhere(kWideOpenRect);
      SetPortVisibleRegion(port, &everywhere);
      SetClip(&everywhere);
      PenNormal();
      PenMode(patXor);
      PenPat(&kGrayPattern);
    }
    SetPort(previous);
  }
  ~Outline() {
    // Painting a second time in XOR restores the pixels, so the outline leaves the screen when
    // TrackDrag returns by any path.
    if (shown) Paint();
    if (port) DisposePort(port);
  }
  Outline(const Outline&) = delete;
  Outline& operator=(const Outline&) = delete;

  void MoveBy(SInt16 dh, SInt16 dv) {
    // A still mouse repaints nothing, which avoids flicker; the first call paints even for a zero
    // move, because nothing is shown yet.
    if (dh == 0 && dv == 0 && shown) return;
    // The old outline must be painted away before the shape moves, or the second painting would
    // miss it and leave a trail.
    if (shown) Paint();
    OffsetRgn(&shape, dh, dv);
    Paint();
    shown = true;
  }
  void Show() {
    if (!shown) {
      Paint();
      shown = true;
    }
  }

 private:
  void Paint() {
    if (!port) return;
    GrafPtr previous = GetPort();
    SetPort(port);
    PaintRgn(&shape);
    SetPort(previous);
  }

  GrafPtr port = nullptr;
  Region shape;
  bool shown = false;
};

OSErr Tell(SInt16 message, WindowRef window, DragRef drag) {
  DragTrackingHandler handler;
  {
    std::lock_guard lock(gDragLock);
    handler = gTracking;
  }
  return handler ? handler(message, window, drag) : OSErr(noErr);
}

}  // namespace

std::vector<UInt8> EncodePromiseHFS(const PromiseHFSFlavor& promise) {
  std::vector<UInt8> out;
  auto put32 = [&](UInt32 v) {
    // Highest byte first: 0x01020304 is stored as 01 02 03 04. The fields take 4 + 4 + 2 + 4
    // bytes, which puts the promised flavour at offset 10, where TrackDrag reads it.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(UInt8(v >> shift));
  };
  put32(promise.fileType);
  put32(promise.fileCreator);
  out.push_back(UInt8(promise.fdFlags >> 8));
  out.push_back(UInt8(promise.fdFlags));
  put32(promise.promisedFlavor);
  return out;
}

void InstallTrackingHandler(DragTrackingHandler handler) {
  std::lock_guard lock(gDragLock);
  gTracking = std::move(handler);
}

void InstallReceiveHandler(DragReceiveHandler handler) {
  std::lock_guard lock(gDragLock);
  gReceive = std::move(handler);
}

OSErr NewDrag(DragRef* drag) {
  if (!drag) return paramErr;
  *drag = new DragRecord;
  return noErr;
}

OSErr SetDragPreReceiver(DragRef drag, WindowRef window, const void* owner, DragPreReceiver receiver) {
  if (!drag || !window || !owner || !receiver) return paramErr;
  std::lock_guard lock(gDragLock);
  gPreReceiver = {drag, window, owner, std::move(receiver)};
  return noErr;
}

void ClearDragPreReceiver(DragRef drag, const void* owner) {
  std::lock_guard lock(gDragLock);
  if ((!drag || gPreReceiver.drag == drag) && (!owner || gPreReceiver.owner == owner)) gPreReceiver = {};
}

OSErr DisposeDrag(DragRef drag) {
  {
    std::lock_guard lock(gDragLock);
    // Forgotten before the record is freed, since a later drag could be allocated at the same
    // address and match the old entry.
    if (gPreReceiver.drag == drag) gPreReceiver = {};
  }
  if (!drag) return badDragRefErr;
  delete drag;
  return noErr;
}

OSErr AddDragItemFlavor(DragRef drag, DragItemRef item, FlavorType type, const void* data, Size size) {
  if (!drag) return badDragRefErr;
  if (size < 0) return paramErr;
  DragItem* it = FindItem(drag, item);
  // An item comes into being with its first flavour; there is no separate call to create one, and
  // its bounds stay empty until set.
  if (!it) {
    drag->items.push_back(DragItem{item, {}, {}});
    it = &drag->items.back();
  }
  if (FindFlavor(it, type)) return duplicateFlavorErr;
  DragFlavor f;
  f.type = type;
  // Null data makes the promise, so an empty but present value needs a non-null pointer with size
  // 0.
  f.promised = data == nullptr;
  if (data) f.data.assign(static_cast<const UInt8*>(data), static_cast<const UInt8*>(data) + size);
  it->flavors.push_back(std::move(f));
  return noErr;
}

OSErr SetDragItemFlavorData(DragRef drag, DragItemRef item, FlavorType type, const void* data, Size size) {
  if (!drag) return badDragRefErr;
  // Null with size 0 is accepted here and keeps a promise with empty data, unlike in
  // AddDragItemFlavor.
  if (size < 0 || (!data && size > 0)) return paramErr;
  DragItem* it = FindItem(drag, item);
  if (!it) return badDragItemErr;
  DragFlavor* f = FindFlavor(it, type);
  if (!f) return badDragFlavorErr;
  f->data.assign(static_cast<const UInt8*>(data), static_cast<const UInt8*>(data) + size);
  f->promised = false;
  return noErr;
}

OSErr SetDragItemBounds(DragRef drag, DragItemRef item, const Rect* bounds) {
  DragItem* it = FindItem(drag, item);
  if (!drag) return badDragRefErr;
  if (!it) return badDragItemErr;
  it->bounds = *bounds;
  return noErr;
}

OSErr GetDragItemBounds(DragRef drag, DragItemRef item, Rect* bounds) {
  DragItem* it = FindItem(drag, item);
  if (!drag) return badDragRefErr;
  if (!it) return badDragItemErr;
  *bounds = it->bounds;
  return noErr;
}

OSErr SetDragSendProc(DragRef drag, DragSendDataProc proc) {
  if (!drag) return badDragRefErr;
  drag->sendProc = std::move(proc);
  return noErr;
}

OSErr CountDragItems(DragRef drag, UInt16* count) {
  if (!drag) return badDragRefErr;
  *count = UInt16(drag->items.size());
  return noErr;
}

OSErr GetDragItemReferenceNumber(DragRef drag, UInt16 index, DragItemRef* item) {
  if (!drag) return badDragRefErr;
  // Indexes run from 1 to the item count, so index 1 reads items[0]; 0 is refused.
  if (index < 1 || index > drag->items.size()) return badDragItemErr;
  *item = drag->items[index - 1].ref;
  return noErr;
}

OSErr CountDragItemFlavors(DragRef drag, DragItemRef item, UInt16* count) {
  DragItem* it = FindItem(drag, item);
  if (!drag) return badDragRefErr;
  if (!it) return badDragItemErr;
  *count = UInt16(it->flavors.size());
  return noErr;
}

OSErr GetFlavorType(DragRef drag, DragItemRef item, UInt16 index, FlavorType* type) {
  DragItem* it = FindItem(drag, item);
  if (!drag) return badDragRefErr;
  if (!it) return badDragItemErr;
  if (index < 1 || index > it->flavors.size()) return badDragFlavorErr;
  *type = it->flavors[index - 1].type;
  return noErr;
}

OSErr GetFlavorData(DragRef drag, DragItemRef item, FlavorType type, std::vector<UInt8>* data) {
  if (!drag) return badDragRefErr;
  DragItem* it = FindItem(drag, item);
  if (!it) return badDragItemErr;
  DragFlavor* f = FindFlavor(it, type);
  if (!f) return badDragFlavorErr;
  if (f->promised) {
    // A procedure that reads the drag again must not ask for the same
    // promise while it keeps it.
    if (!drag->sendProc || drag->inSendProc) return cantGetFlavorErr;
    drag->inSendProc = true;
    const OSErr err = drag->sendProc(type, item, drag);
    drag->inSendProc = false;
    if (err != noErr) return err;
    // Looked up again because the send procedure may have added items or flavours and moved the
    // vectors. A procedure that answered noErr without setting the data leaves the flavour
    // promised, and the read fails.
    f = FindFlavor(FindItem(drag, item), type);
    if (!f || f->promised) return cantGetFlavorErr;
  }
  *data = f->data;
  return noErr;
}

OSErr TrackDrag(DragRef drag, const EventRecord* event, RgnHandle region) {
  if (!drag || !event || !region) return paramErr;
  drag->origin = event->where;
  drag->mouse = event->where;
  // Results of an earlier tracking are dropped, so the attributes and drop location describe this
  // run alone.
  drag->attributes = 0;
  drag->dropLocation.reset();

  // The window under the press counts as the sender. It stays null for a press outside all
  // windows, and then the "left sender" bit is never set.
  WindowRef sender = nullptr;
  FindWindow(event->where, &sender);
  WindowRef over = nullptr;
  Outline outline(region);
  Point shownAt = event->where;

  Tell(kDragTrackingEnterHandler, nullptr, drag);
  bool released = false;
  while (!released) {
    // The pass that finds the button up still runs to its end, so the mouse position and the
    // window under it are those of the release.
    released = !StillDown();
    Point now;
    GetGlobalMouse(&now);
    drag->mouse = now;
    WindowRef under = nullptr;
    FindWindow(now, &under);
    // The old window hears its leave before the new one hears its enter, and a gap between windows
    // counts as no window.
    if (under != over) {
      if (over) Tell(kDragTrackingLeaveWindow, over, drag);
      over = under;
      if (over) Tell(kDragTrackingEnterWindow, over, drag);
    }
    // This bit stays once set, while the two below are worked out anew on each pass. Dragging out
    // of the sender to no window turns 0x6 into 0x1, and coming back gives 0x7.
    if (sender && under != sender) drag->attributes |= kDragHasLeftSenderWindow;
    drag->attributes = (drag->attributes & ~UInt32(kDragInsideSenderApplication | kDragInsideSenderWindow)) |
                       (under ? UInt32(kDragInsideSenderApplication) : 0u) |
                       (under && under == sender ? UInt32(kDragInsideSenderWindow) : 0u);
    if (!released) {
      // The step is measured from the last painted place: with the press at h 100, mouse positions
      // 105 and 103 move the outline by 5 and then -2.
      outline.MoveBy(SInt16(now.h - shownAt.h), SInt16(now.v - shownAt.v));
      shownAt = now;
      if (over) Tell(kDragTrackingInWindow, over, drag);
    }
  }
  // Here the leave messages come before the receive handler, whereas ReceiveOutsideDrop sends them
  // after it.
  if (over) Tell(kDragTrackingLeaveWindow, over, drag);
  Tell(kDragTrackingLeaveHandler, nullptr, drag);

  if (over) {
    DragReceiveHandler receive;
    {
      std::lock_guard lock(gDragLock);
      receive = gReceive;
    }
    PreReceive(over, drag);
    // With no receive handler installed, a drop on a window still counts as accepted.
    if (receive && receive(over, drag) != noErr) return dragNotAcceptedErr;
    return noErr;
  }
  std::optional<FSSpec> scripted;
  {
    std::lock_guard lock(gDragLock);
    // The swap uses up the scripted folder. A release over a window returns earlier and leaves it
    // for a later one.
    scripted.swap(gScriptedDrop);
  }
  if (!scripted) return userCanceledErr;
  drag->dropLocation = scripted;
  // The trash needs no file contents, so no promise is asked for; the caller finds the folder
  // through GetDropLocation.
  if (IsTrashFolder(*scripted)) return noErr;
  // The folder takes the files: promised ones are asked for now.
  const auto items = drag->items;
  for (const DragItem& item : items) {
    std::vector<UInt8> data;
    bool promisedFile = false;
    for (const DragFlavor& f : item.flavors) {
      // The size check covers bytes 10 to 13, which hold the promised flavour's type, high byte
      // first.
      if (f.type == FourCC("phfs") && f.data.size() >= 14) {
        const FlavorType promised = FlavorType(f.data[10]) << 24 | FlavorType(f.data[11]) << 16 |
                                    FlavorType(f.data[12]) << 8 | FlavorType(f.data[13]);
        // Called for its effect: the send procedure makes the file. The bytes and any error are
        // dropped, and the drop still answers noErr.
        GetFlavorData(drag, item.ref, promised, &data);
        promisedFile = true;
      }
    }
    // Only an item without a file promise has its "hfs " flavour read, so one item is not asked
    // for its file twice.
    if (!promisedFile)
      for (const DragFlavor& f : item.flavors)
        if (f.type == FourCC("hfs ")) GetFlavorData(drag, item.ref, f.type, &data);
  }
  return noErr;
}

OSErr GetDragAttributes(DragRef drag, UInt32* attributes) {
  if (!drag) return badDragRefErr;
  *attributes = drag->attributes;
  return noErr;
}

OSErr GetDragMouse(DragRef drag, Point* mouse, Point* globalPinnedMouse) {
  if (!drag) return badDragRefErr;
  if (mouse) *mouse = drag->mouse;
  // Both outputs get the same point, as no pinning is done; either pointer may be null.
  if (globalPinnedMouse) *globalPinnedMouse = drag->mouse;
  return noErr;
}

OSErr GetDragOrigin(DragRef drag, Point* origin) {
  if (!drag) return badDragRefErr;
  *origin = drag->origin;
  return noErr;
}

bool GetDropLocation(DragRef drag, FSSpec* folder) {
  if (!drag || !drag->dropLocation) return false;
  if (folder) *folder = *drag->dropLocation;
  return true;
}

void ScriptDropLocation(std::optional<FSSpec> folder) {
  std::lock_guard lock(gDragLock);
  gScriptedDrop = std::move(folder);
}

}  // namespace plat

namespace plat {

std::vector<UInt8> EncodeHFS(const HFSFlavor& flavor) {
  std::vector<UInt8> out;
  auto put32 = [&](UInt32 v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(UInt8(v >> shift));
  };
  auto put16 = [&](UInt16 v) {
    out.push_back(UInt8(v >> 8));
    out.push_back(UInt8(v));
  };
  put32(flavor.fileType);
  put32(flavor.fileCreator);
  put16(flavor.fdFlags);
  put16(UInt16(flavor.spec.vRefNum));
  put32(UInt32(flavor.spec.parID));
  // The length byte goes along with the name, so a 5-letter name adds 6 bytes to the 16 fixed
  // ones, 22 in all.
  out.insert(out.end(), flavor.spec.name, flavor.spec.name + 1 + flavor.spec.name[0]);
  return out;
}

bool DecodeHFS(const std::vector<UInt8>& data, HFSFlavor* flavor) {
  constexpr std::size_t kFixed = 16;
  // The first test makes sure the length byte at offset 16 exists before the second reads it.
  // Bytes after the name are ignored.
  if (data.size() < kFixed + 1 || data.size() < kFixed + 1 + data[kFixed]) return false;
  auto get32 = [&](std::size_t at) {
    return UInt32(data[at]) << 24 | UInt32(data[at + 1]) << 16 | UInt32(data[at + 2]) << 8 | UInt32(data[at + 3]);
  };
  HFSFlavor f;
  f.fileType = get32(0);
  f.fileCreator = get32(4);
  f.fdFlags = UInt16(data[8] << 8 | data[9]);
  // Going through UInt16 keeps the sign: volume -1 is stored as FF FF and comes back as -1.
  f.spec.vRefNum = SInt16(UInt16(data[10] << 8 | data[11]));
  f.spec.parID = SInt32(get32(12));
  std::copy(data.begin() + kFixed, data.begin() + long(kFixed + 1 + data[kFixed]), f.spec.name);
  *flavor = f;
  return true;
}

OSErr ReceiveOutsideDrop(Point where, const std::vector<std::filesystem::path>& files,
                         const std::vector<std::string>& texts) {
  WindowRef over = nullptr;
  FindWindow(where, &over);
  if (!over) return userCanceledErr;
  DragRef drag = nullptr;
  if (OSErr err = NewDrag(&drag); err != noErr) return err;
  DragItemRef item = 0;
  for (const auto& path : files) {
    HFSFlavor flavor;
    // A path that names no file specification is skipped before `item` is raised, so the item
    // numbers stay consecutive from 1.
    if (PathToFSSpec(path, &flavor.spec) != noErr) continue;
    FInfo info;
    if (FSpGetFInfo(flavor.spec, &info) == noErr) {
      flavor.fileType = info.fdType;
      flavor.fileCreator = info.fdCreator;
      flavor.fdFlags = info.fdFlags;
    }
    const auto bytes = EncodeHFS(flavor);
    AddDragItemFlavor(drag, ++item, FourCC("hfs "), bytes.data(), Size(bytes.size()));
  }
  // Numbering goes on from the files: two files and one text become items 1, 2 and 3. An empty
  // text is still real data, since data() is not null.
  for (const std::string& text : texts)
    AddDragItemFlavor(drag, ++item, FourCC("TEXT"), text.data(), Size(text.size()));
  drag->origin = where;
  drag->mouse = where;
  // The drag has no sender window here, so both "inside sender" bits stay clear even though it
  // lies over one of the program's windows.
  drag->attributes = kDragHasLeftSenderWindow;
  Tell(kDragTrackingEnterHandler, nullptr, drag);
  Tell(kDragTrackingEnterWindow, over, drag);
  Tell(kDragTrackingInWindow, over, drag);
  DragReceiveHandler receive;
  {
    std::lock_guard lock(gDragLock);
    receive = gReceive;
  }
  PreReceive(over, drag);
  const OSErr result = receive && receive(over, drag) != noErr ? OSErr(dragNotAcceptedErr) : OSErr(noErr);
  Tell(kDragTrackingLeaveWindow, over, drag);
  Tell(kDragTrackingLeaveHandler, nullptr, drag);
  // The drag ends here, so handlers must copy what they need and not keep the reference.
  DisposeDrag(drag);
  return result;
}

}  // namespace plat
