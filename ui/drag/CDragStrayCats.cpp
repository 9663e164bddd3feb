/*
 * Two handlers given to the drag manager carry a drag from tracking to drop. Track gathers the
 * offered types once, when the drag enters the handler, then asks the document under the mouse,
 * and failing that an editable text pane, whether it takes them; the answer stays in
 * gDragCanAcceptItems. Receive relies on that answer, so tracking has to come before the drop. It
 * queues dropped items as streams for idle chores, or tells a text pane's dependents that its
 * engine changed the text. The gDragEdit globals link both halves: they hold the pane and its text
 * as tracking last saw them.
 */
#include "ui/drag/CDragStrayCats.h"

#include <string>
#include <vector>

#include "framework/app/CApplication.h"
#include "framework/app/CIdleAlert.h"
#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/documents/CDocument.h"
#include "framework/windows/CWindow.h"
#include "store/stream/CDBStream.h"
#include "ui/drag/CDragDoc.h"
#include "ui/drag/CExternalDragFile.h"
#include "ui/drag/CIdleInstall.h"
#include "ui/drag/OpenDragFile.h"
#include "ui/text/CEditText.h"
#include "ui/text/TextClassIds.h"

CDragStrayCats* gExternalDrag = nullptr;
bool gDragCanAcceptItems = false;
CEditText* gDragEditReceiver = nullptr;
long gDragEditLength = -1;

namespace {

constexpr OSErr kCancelCode = 1;
constexpr plat::FlavorType kFlavourFile = FourCC("hfs ");
constexpr plat::FlavorType kFlavourPromise = FourCC("phfs");

// The receiving pane's text when the drag entered it: moving text within a
// field keeps its length, yet its dependents must hear of the change.
std::string gDragEditText;

// The drag manager numbers flavours from 1, so the loop includes `count` itself. A flavour whose
// type cannot be read is left out, so the list may be shorter than `count`.
std::vector<plat::FlavorType> FlavoursOf(plat::DragRef drag, plat::DragItemRef item) {
  std::vector<plat::FlavorType> out;
  plat::UInt16 count = 0;
  plat::CountDragItemFlavors(drag, item, &count);
  for (plat::UInt16 i = 1; i <= count; ++i) {
    plat::FlavorType type = 0;
    if (plat::GetFlavorType(drag, item, i, &type) == plat::noErr) out.push_back(type);
  }
  return out;
}

// Decoding is tried only when the item has the file flavour, so `file` is meaningful only when the
// result is true.
bool FileOf(plat::DragRef drag, plat::DragItemRef item, plat::HFSFlavor* file) {
  std::vector<plat::UInt8> data;
  return plat::GetFlavorData(drag, item, kFlavourFile, &data) == plat::noErr && plat::DecodeHFS(data, file);
}

bool IsClipFile(const plat::HFSFlavor& file) {
  return file.fileType == kClipFileType && file.fileCreator == kClipFileCreator;
}

// The drag's point in the window's content coordinates.
Point LocalPoint(plat::WindowRef window, plat::DragRef drag) {
  Point mouse{}, pinned{};
  plat::GetDragMouse(drag, &mouse, &pinned);
  Rect content{};
  plat::GetWindowBounds(window, plat::kWindowContentRgn, &content);
  // With the content's corner at v 100, h 40 on the screen, a mouse at v 130, h 90 gives v 30, h
  // 50.
  return {short(mouse.v - content.top), short(mouse.h - content.left)};
}

// The editable text pane that is the deepest view at `local` in the window.
CEditText* EditTextAt(plat::WindowRef window, Point local) {
  CWindow* w = window ? WindowOfMacWindow(window) : nullptr;
  if (!w) return nullptr;
  w->Prepare();
  // Goes down one subview at a time until none lies under the point. If the window has no subview
  // there, the window itself is the target and the cast below gives null.
  CView* target = w;
  while (CView* sub = target->FindSubview(local)) target = sub;
  auto* text = dynamic_cast<CEditText*>(target);
  // A password field takes no drop: the text would stand in the clear
  // among its asterisks.
  if (text && text->GetBasedOn(kClassCPasswordField)) return nullptr;
  return text && text->IsEditable() ? text : nullptr;
}

// A failure with the cancel code reaches the drag manager as no error; other codes are passed on.
OSErr CodeOf(const CException& e) { return e.Code() == kCancelCode ? OSErr(0) : OSErr(e.Code()); }

}  // namespace

CDragStrayCats::CDragStrayCats() {
  gDragEditReceiver = nullptr;
  gDragEditLength = -1;
  // Both handlers capture this object, so they must not stay installed after it is gone; the
  // destructor takes them out.
  plat::InstallTrackingHandler(
      [this](plat::SInt16 message, plat::WindowRef window, plat::DragRef d) { return Track(message, window, d); });
  plat::InstallReceiveHandler([this](plat::WindowRef window, plat::DragRef d) { return Receive(window, d); });
}

CDragStrayCats::~CDragStrayCats() {
  plat::InstallTrackingHandler(nullptr);
  plat::InstallReceiveHandler(nullptr);
  // Cleared only when it names this object, so that another instance set there stays reachable.
  if (gExternalDrag == this) gExternalDrag = nullptr;
}

// Either out parameter may be null. The director is cast twice, independently: a document that
// takes no drops gives a null result but still fills `document`.
CDragDoc* CDragStrayCats::WindToDoc(plat::WindowRef window, CWindow** frameworkWindow, CDocument** document) {
  CWindow* w = window ? WindowOfMacWindow(window) : nullptr;
  if (frameworkWindow) *frameworkWindow = w;
  CDirector* director = w ? w->GetDirector() : nullptr;
  if (document) *document = dynamic_cast<CDocument*>(director);
  return dynamic_cast<CDragDoc*>(director);
}

void CDragStrayCats::CollectTypes(plat::DragRef d) {
  ResetClipTypes();
  plat::UInt16 items = 0;
  plat::CountDragItems(d, &items);
  for (plat::UInt16 i = 1; i <= items; ++i) {
    plat::DragItemRef item = 0;
    plat::GetDragItemReferenceNumber(d, i, &item);
    plat::HFSFlavor file;
    if (FileOf(d, item, &file)) {
      std::vector<plat::UInt8> data, types;
      // A clip file that cannot be read offers none of its types, and not
      // its own file type either: it is no outside file to install.
      if (IsClipFile(file)) {
        // Four bytes make one type, the first byte highest: 54 45 58 54 in hex gives TEXT. With 6
        // bytes only the first four are used, since 4 + 4 exceeds 6.
        if (GetDragFileData(file.spec, &data, &types))
          for (std::size_t k = 0; k + 4 <= types.size(); k += 4)
            AddClipType(OSType(types[k]) << 24 | OSType(types[k + 1]) << 16 | OSType(types[k + 2]) << 8 |
                        OSType(types[k + 3]));
      } else if (file.fileType != 0) {
        AddClipType(file.fileType);
      }
      AddClipType(kClipExternalFile);
    }
    // The two file flavours only say that there is a file, which the branch above has dealt with,
    // so they are not offered as types.
    for (plat::FlavorType type : FlavoursOf(d, item))
      if (type != kFlavourFile && type != kFlavourPromise) AddClipType(type);
  }
}

// The document is handed this object along with the point, so the clip types must be set before
// the call.
bool CDragStrayCats::Acceptable(CDragDoc* doc, plat::WindowRef window, plat::DragRef d) {
  return doc && doc->DragIsValid(LocalPoint(window, d), this);
}

bool CDragStrayCats::GetEditTextDragFlag(CEditText* text) const {
  plat::UInt32 attributes = 0;
  if (!drag || plat::GetDragAttributes(drag, &attributes) != plat::noErr) return false;
  return (attributes & plat::kDragInsideSenderWindow) && sourceText == text;
}

// Works on the `drag` member, which TrackAcceptable sets just before calling. Once the handler has
// been left it is null and the answer is false.
bool CDragStrayCats::DragTextIsValid(plat::WindowRef window, plat::SInt16 message) {
  const bool entering = message == plat::kDragTrackingEnterWindow || message == plat::kDragTrackingInWindow;
  CEditText* text = drag && HasClipType(FourCC("TEXT")) ? EditTextAt(window, LocalPoint(window, drag)) : nullptr;
  plat::TextEngine* engine = text ? text->GetTextObject() : nullptr;
  // The pane has to be the gopher before its engine tracks the drag; one that cannot become it
  // takes nothing.
  if (engine && gGopher != text && !text->BecomeGopher(true)) engine = nullptr;
  if (!engine) {
    // Text an engine took over another pane must not land there now.
    if (entering && drag) {
      plat::ClearDragPreReceiver(drag, nullptr);
      gDragEditReceiver = nullptr;
    }
    return false;
  }
  // Renewed at each message inside the window, before the engine tracks, so DragToEditText
  // compares the drop with the text as it last stood.
  if (entering) {
    gDragEditReceiver = text;
    gDragEditLength = text->GetLength();
    gDragEditText = engine->GetText();
  }
  return engine->DragTracker(message, window, drag, GetEditTextDragFlag(text)) == plat::noErr;
}

// The document has the first say, and text panes are tried only when it refuses. A window whose
// director takes no drops refuses text as well.
bool CDragStrayCats::TrackAcceptable(CDragDoc* doc, plat::WindowRef window, plat::DragRef d, plat::SInt16 message) {
  drag = d;
  if (Acceptable(doc, window, d)) {
    // The document takes it: no text pane receives it too.
    plat::ClearDragPreReceiver(drag, nullptr);
    gDragEditReceiver = nullptr;
    return true;
  }
  return doc && DragTextIsValid(window, message);
}

bool CDragStrayCats::DragToEditText(plat::WindowRef window, Point local) {
  CEditText* text = EditTextAt(window, local);
  if (!text || text != gDragEditReceiver) return false;
  const long length = text->GetLength();
  plat::TextEngine* engine = text->GetTextObject();
  const std::string now = engine ? engine->GetText() : std::string();
  // Moving ab to the end of abcd gives cdab: the length stays 4, so only the comparison of the
  // text shows the change.
  if (length == gDragEditLength && now == gDragEditText) return false;
  // A later item of the same drop must not announce this change again.
  gDragEditLength = length;
  gDragEditText = now;
  TextChangeRecord record;
  text->BroadcastChange(kTextChanged, &record);
  return true;
}

OSErr CDragStrayCats::Track(plat::SInt16 message, plat::WindowRef window, plat::DragRef d) {
  // Exceptions are turned into result codes here, as they must not pass through the drag manager
  // that calls the handler.
  try {
    CDragDoc* doc = WindToDoc(window, nullptr, nullptr);
    switch (message) {
      case plat::kDragTrackingEnterHandler:
        gDragCanAcceptItems = false;
        drag = d;
        highlighted = false;
        // Noted on entry because tracking may make another pane the gopher, and the pane where the
        // drag began could not be told afterwards.
        sourceText = dynamic_cast<CEditText*>(gGopher);
        gDragEditReceiver = nullptr;
        CollectTypes(d);
        break;
      case plat::kDragTrackingEnterWindow:
        gDragCanAcceptItems = TrackAcceptable(doc, window, d, message);
        break;
      case plat::kDragTrackingInWindow:
        gDragCanAcceptItems = TrackAcceptable(doc, window, d, message);
        // Acts only when the answer differs from what the window shows, so repeated messages with
        // the same answer do not highlight it twice.
        if (doc && gDragCanAcceptItems && !highlighted) {
          doc->DragHiliteWindow(this, true);
          highlighted = true;
        } else if (doc && !gDragCanAcceptItems && highlighted) {
          doc->DragNotValid(this);
          doc->DragHiliteWindow(this, false);
          highlighted = false;
        }
        break;
      case plat::kDragTrackingLeaveWindow:
        if (doc && highlighted) {
          doc->DragNotValid(this);
          doc->DragHiliteWindow(this, false);
          DragTextIsValid(window, message);
        }
        // The next window entered starts without a highlight, whatever happened in this one.
        highlighted = false;
        break;
      case plat::kDragTrackingLeaveHandler:
        drag = nullptr;
        sourceText = nullptr;
        break;
      default:
        break;
    }
  } catch (const CException& e) {
    return CodeOf(e);
  }
  return plat::noErr;
}

// The chore owns the stream as soon as it is made, so deleting the chore when there is no
// application frees both.
void CDragStrayCats::Queue(CDocument* doc, CDragDoc* target, Point where, CDBStream* stream) {
  auto* chore = new CIdleInstall(doc, target, where, stream);
  if (gApplication)
    gApplication->AssignIdleChore(chore);
  else
    delete chore;
}

OSErr CDragStrayCats::Receive(plat::WindowRef window, plat::DragRef d) {
  CDocument* document = nullptr;
  CDragDoc* doc = WindToDoc(window, nullptr, &document);
  if (!gDragCanAcceptItems || !doc || !document) return plat::dragNotAcceptedErr;
  try {
    plat::UInt32 attributes = 0;
    plat::GetDragAttributes(d, &attributes);
    if ((attributes & plat::kDragHasLeftSenderWindow) && highlighted) {
      doc->DragHiliteWindow(this, false);
      highlighted = false;
    }
    // The drop point is needed in two forms: `where` is global and travels with the installation,
    // `local` is for finding the pane and asking the document.
    Point where{}, pinned{};
    plat::GetDragMouse(d, &where, &pinned);
    const Point local = LocalPoint(window, d);
    plat::UInt16 items = 0;
    plat::CountDragItems(d, &items);
    for (plat::UInt16 i = 1; i <= items; ++i) {
      plat::DragItemRef item = 0;
      plat::GetDragItemReferenceNumber(d, i, &item);
      // The engine already put the text in; the pane only tells of it.
      if (DragToEditText(window, local)) continue;
      // A drag the program started finishes through its own task.
      if (attributes & plat::kDragInsideSenderApplication) continue;
      plat::HFSFlavor file;
      if (!FileOf(d, item, &file)) {
        // Each flavour the document takes becomes an installation of its own.
        for (plat::FlavorType type : FlavoursOf(d, item)) {
          // Replaces the types collected for the whole drag with this one, so the document answers
          // for this flavour alone.
          ResetClipTypes();
          AddClipType(type);
          if (!doc->DragIsValid(local, this)) continue;
          std::vector<plat::UInt8> data;
          // A failure here ends the whole drop through the catch below, but installations already
          // queued stay queued.
          FailOSErr(plat::GetFlavorData(d, item, type, &data));
          Queue(document, doc, where, new CDBStream(reinterpret_cast<const char*>(data.data()), long(data.size())));
        }
        continue;
      }
      std::vector<plat::UInt8> data, types;
      if (IsClipFile(file)) {
        // A damaged one installs nothing; the user is told once the drop is over.
        if (GetDragFileData(file.spec, &data, &types))
          Queue(document, doc, where, new CDBStream(reinterpret_cast<const char*>(data.data()), long(data.size())));
        else if (gApplication)
          new CIdleAlert(kDataErrorList, kFailEndOfData);
        continue;
      }
      // An outside file is not read here: the document gets a record of its reference, kind and
      // global drop point.
      CExternalDragFile record;
      record.SetFileSpec(file.spec, file.fileType, file.fileCreator);
      record.SetLocation(where);
      auto* stream = new CDBStream(kStreamVersion);
      record.GetClipData(stream);
      Queue(document, doc, where, stream);
    }
  } catch (const CException& e) {
    return CodeOf(e);
  }
  return plat::noErr;
}
