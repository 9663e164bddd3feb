#pragma once
// The drag manager within the program. A drag holds numbered items, each
// with flavours (a type and its data, given at once or promised and asked of
// the drag's send-data procedure when a receiver reads it) and bounds.
// TrackDrag follows the live mouse as every tracking loop does, drawing the
// drag region's one-pixel outline in XOR on the screen, and calls the
// program's tracking and receive handlers, which are installed once for all
// of its windows.
//
// The host offers no way to drag out of the program onto the desktop: a
// release outside the program's windows is a cancel, unless a test scripted
// a drop location (a folder, or the trash) for the next such release.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/draw/Region.h"
#include "platform/events/Events.h"
#include "platform/types.h"
#include "platform/windows/Windows.h"

namespace plat {

struct DragRecord;
using DragRef = DragRecord*;
using DragItemRef = UInt32;
using FlavorType = OSType;

enum : OSErr {
  badDragRefErr = -1850,
  badDragItemErr = -1851,
  badDragFlavorErr = -1852,
  duplicateFlavorErr = -1853,
  cantGetFlavorErr = -1854,
  duplicateHandlerErr = -1855,
  handlerNotFoundErr = -1856,
  dragNotAcceptedErr = -1857,
};

// Messages to a tracking handler.
enum : SInt16 {
  kDragTrackingEnterHandler = 1,
  kDragTrackingEnterWindow = 2,
  kDragTrackingInWindow = 3,
  kDragTrackingLeaveWindow = 4,
  kDragTrackingLeaveHandler = 5,
};

// Drag attributes.
enum : UInt32 {
  kDragHasLeftSenderWindow = 0x1,
  kDragInsideSenderApplication = 0x2,
  kDragInsideSenderWindow = 0x4,
};

// The 14-byte record of a promised file: what it will be, and which flavour
// carries its specification once made.
struct PromiseHFSFlavor {
  OSType fileType = 0;
  OSType fileCreator = 0;
  UInt16 fdFlags = 0;
  FlavorType promisedFlavor = 0;
};
// Its stored form, big-endian, 14 bytes.
std::vector<UInt8> EncodePromiseHFS(const PromiseHFSFlavor& promise);

// The "hfs " flavour of a file: its kind and where it is. Stored form,
// big-endian: type, creator (4 each), finder flags (2), volume (2), folder
// id (4), then the name with its length byte.
struct HFSFlavor {
  OSType fileType = 0;
  OSType fileCreator = 0;
  UInt16 fdFlags = 0;
  FSSpec spec;
};
std::vector<UInt8> EncodeHFS(const HFSFlavor& flavor);
// False when the bytes are too short or the name runs past them.
bool DecodeHFS(const std::vector<UInt8>& data, HFSFlavor* flavor);

using DragTrackingHandler = std::function<OSErr(SInt16 message, WindowRef window, DragRef drag)>;
using DragReceiveHandler = std::function<OSErr(WindowRef window, DragRef drag)>;
// Asked for a promised flavour while a receiver reads it; it sets the data
// with SetDragItemFlavorData.
using DragSendDataProc = std::function<OSErr(FlavorType type, DragItemRef item, DragRef drag)>;

// One of each for the whole program; installing again replaces it, an
// empty function removes it.
void InstallTrackingHandler(DragTrackingHandler handler);
void InstallReceiveHandler(DragReceiveHandler handler);

OSErr NewDrag(DragRef* drag);
OSErr DisposeDrag(DragRef drag);
// `data` null adds a promised flavour. duplicateFlavorErr when the item has it.
OSErr AddDragItemFlavor(DragRef drag, DragItemRef item, FlavorType type, const void* data, Size size);
OSErr SetDragItemFlavorData(DragRef drag, DragItemRef item, FlavorType type, const void* data, Size size);
OSErr SetDragItemBounds(DragRef drag, DragItemRef item, const Rect* bounds);
OSErr GetDragItemBounds(DragRef drag, DragItemRef item, Rect* bounds);
OSErr SetDragSendProc(DragRef drag, DragSendDataProc proc);
OSErr CountDragItems(DragRef drag, UInt16* count);
// The reference of item `index` (1-based).
OSErr GetDragItemReferenceNumber(DragRef drag, UInt16 index, DragItemRef* item);
OSErr CountDragItemFlavors(DragRef drag, DragItemRef item, UInt16* count);
OSErr GetFlavorType(DragRef drag, DragItemRef item, UInt16 index, FlavorType* type);
// The flavour's data; a promised one is asked of the send-data procedure
// first. badDragFlavorErr for a flavour the item lacks, cantGetFlavorErr
// when the promise was not kept.
OSErr GetFlavorData(DragRef drag, DragItemRef item, FlavorType type, std::vector<UInt8>* data);

// Runs the drag from the press `event` (its point is where `region` stands
// now, global). noErr after a drop, userCanceledErr when released where
// nothing takes it, dragNotAcceptedErr when the receive handler refused.
// Headless with nothing scripted it fails as every tracking loop does.
OSErr TrackDrag(DragRef drag, const EventRecord* event, RgnHandle region);

OSErr GetDragAttributes(DragRef drag, UInt32* attributes);
// The mouse now (while tracking) or at the drop, global.
OSErr GetDragMouse(DragRef drag, Point* mouse, Point* globalPinnedMouse);
OSErr GetDragOrigin(DragRef drag, Point* origin);
// The folder a release outside the program's windows dropped on;
// false when there is none.
bool GetDropLocation(DragRef drag, FSSpec* folder);

// Files and texts dropped on the program from outside it, at `where`
// (global). The host tells of such a drag only once it is dropped, so the
// handlers hear enter handler, enter window and in window, then receive,
// leave window and leave handler, in that order, over the window there.
// One item per file with an "hfs " flavour (type and creator from the
// file's finder information, else from its name's extension) and one
// "TEXT" item per text. userCanceledErr over no window; otherwise what the
// receive handler answered (dragNotAcceptedErr for any refusal).
OSErr ReceiveOutsideDrop(Point where, const std::vector<std::filesystem::path>& files,
                         const std::vector<std::string>& texts);

// Something in the program that takes a drop before the receive handler
// runs, as the text engine does with text it accepted while tracking. It
// hears only a drop on `window`, once; the receive handler runs after it
// whatever it answered. Only one is set at a time. Cleared by that drop, by
// disposing of the drag, or by ClearDragPreReceiver for `drag` (any drag
// when null) by `owner` (any owner when null): an owner going away clears
// what it set, so no drop reaches it afterwards.
using DragPreReceiver = std::function<OSErr(WindowRef window, DragRef drag)>;
OSErr SetDragPreReceiver(DragRef drag, WindowRef window, const void* owner, DragPreReceiver receiver);
void ClearDragPreReceiver(DragRef drag, const void* owner);

// For tests: the next release outside the program's windows drops on this
// folder (the trash is a folder too). Cleared by that release.
void ScriptDropLocation(std::optional<FSSpec> folder);

}  // namespace plat
