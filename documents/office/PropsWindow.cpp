// The properties window of the properties file, and what is dropped on it.

#include <memory>
#include <string>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/GUIScale.h"
#include "framework/views/CPaneBorder.h"
#include "framework/views/CScrollPane.h"
#include "framework/windows/CWindow.h"
#include "platform/cursors/Cursors.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "documents/links/CCustHotLinks.h"
#include "documents/links/CFileHotLink.h"
#include "documents/office/CPropTable.h"
#include "documents/office/CPropsDoc.h"
#include "documents/links/LinkIds.h"
#include "documents/office/PropsIds.h"
#include "store/objects/CObjectList.h"
#include "ui/controls/CTEMPLFarm.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/DialogFields.h"
#include "ui/drag/CDragCats.h"
#include "ui/menus/CWindowMenu.h"
#include "ui/tables/CSelectTable.h"
#include "ui/text/CAbstractText.h"

namespace {

constexpr short kPropsWindowID = 500;
constexpr long kPropsWindowViewID = -10;
constexpr short kHeaderTemplate = 1046;
constexpr long kHeaderHeight = 16;
constexpr long kHeaderBorder = 8;
constexpr short kEditButtonFlags = 113;
constexpr short kTitleList = 2006;
constexpr short kTitleIndex = 33;
constexpr short kValueDialog = 1181;
constexpr long kValueMessageItem = 3;
constexpr long kValueEditorItem = 4;
constexpr short kValueMessage = 41;  // of 2073
constexpr short kValueEditorID = 1019;
constexpr OSType kPropFlavour = FourCC("CPrp");
constexpr OSType kValueFlavour = FourCC("CPrv");
constexpr OSType kCustomerLinkFlavour = FourCC("HFcn");
constexpr OSType kAddressLinkFlavour = FourCC("HFad");


}  // namespace

void CPropsDoc::ShowWindow() {
  // A window already open is only brought to the front, so the document never builds a second
  // table over the same definitions.
  if (CWindow* shown = GetWindow()) {
    shown->Select();
    return;
  }
  auto* window = new CWindow(kPropsWindowID, false, this);
  SetWindow(window);
  window->SetID(kPropsWindowViewID);
  // An empty or inverted saved place leaves the window as its resource sets it. The place is
  // applied before the bounds are read, because the panes below are sized from the result.
  if (windowPlace.right > windowPlace.left && windowPlace.bottom > windowPlace.top) {
    window->Move(windowPlace.left, windowPlace.top);
    window->ChangeSize(short(windowPlace.right - windowPlace.left), short(windowPlace.bottom - windowPlace.top));
  }
  Rect bounds;
  window->GetBounds(&bounds);
  // The views are laid out in unscaled units. A height of 300 gives a pane of 284 that starts at
  // 16, right under the header.
  const long width = GUIScaleDownSize(bounds.right - bounds.left);
  const long height = GUIScaleDownSize(bounds.bottom - bounds.top);
  // The scroll pane is made first so that the table, which holds the edit
  // buttons of the header, goes before them when the window does.
  auto* pane = new CScrollPane(window, this, width, height - kHeaderHeight, 0, kHeaderHeight, sizELASTIC, sizELASTIC,
                               false, true, true);
  auto* header = new CTEMPLFarm(kHeaderTemplate, window, this, width, kHeaderHeight, 0, 0, sizELASTIC, sizFIXEDTOP);
  header->SetBorder(new CPaneBorder(kHeaderBorder));
  header->SetWantsClicks(true);
  // The table is handed the header in its constructor, so the header has to exist by now.
  propTable = new CPropTable(pane, this, header);
  propTable->AddEditButtons(header, kEditButtonFlags);
  Str255 title;
  plat::SetPString(title, plat::IndString(kTitleList, kTitleIndex));
  window->SetTitle(title);
  if (gWindowMenu) gWindowMenu->AddWindow(window);
  for (CView* view : {static_cast<CView*>(pane), static_cast<CView*>(header), static_cast<CView*>(propTable)})
    view->Show();
  window->Select();
}

// ---- Drops

bool CPropsDoc::DragIsValid(Point where, CDragCats* task) {
  // Definitions and values are accepted at any point of the window, as they only add to the list.
  // Customer and address links depend on the table, which judges the point itself.
  if (task->HasClipType(kPropFlavour) || task->HasClipType(kValueFlavour)) return true;
  if ((task->HasClipType(kCustomerLinkFlavour) || task->HasClipType(kAddressLinkFlavour)) && propTable)
    return propTable->DragIsValid(where, task);
  return false;
}

void CPropsDoc::DragNotValid(CDragCats* task) {
  if (propTable) propTable->DragNotValid(task);
}

// Brackets the base's installation of the dropped objects with the state that lasts for one drop:
// the value asked for once and shared by its links, and whether a definition was added. Both are
// reset first so that nothing carries over from an earlier drop.
void CPropsDoc::InstallClones(CDBStream* cloneData, Point where, long context) {
  pendingValue.reset();
  installedInDrop = false;
  // Taken before the base runs, since afterwards the flag no longer tells earlier unsaved changes
  // from the mark the drop itself made.
  const bool wasChanged = GetChanged();
  // The base marks the document changed for every object it read, also one
  // dropped here; a drop that only changed customer files, or added
  // nothing, leaves it as it was.
  auto restore = [&] {
    pendingValue.reset();
    // The mark is cleared only if the document was unchanged before and no definition was added;
    // otherwise there is something to save.
    if (!wasChanged && !installedInDrop) SetChanged(false);
  };
  try {
    CMultiUserDoc::InstallClones(cloneData, where, context);
  } catch (const CException&) {
    // A failure halfway needs the same tidying: definitions added before it keep the document
    // marked as changed, and the pending value is let go.
    restore();
    throw;
  }
  restore();
}

// Gives the value that the links of the current drop set, asking for it in a dialog at the first
// link. Null means that no definition is selected or a needed layer is not registered. The
// document keeps ownership, and the pointer holds only until the drop ends.
CCustPropValueBase* CPropsDoc::PendingValue() {
  // With three customers dropped at once the first link opens the dialog, and the other two get
  // its answer from here.
  if (pendingValue) return pendingValue.get();
  CCustPropBase* prop = propTable ? propTable->GetSelectedProp() : nullptr;
  CustPropContacts* contacts = GetCustPropContacts();
  CustPropWindows* windows = GetCustPropWindows();
  if (!prop || !contacts || !windows) return nullptr;
  std::unique_ptr<CCustPropValueBase> value(contacts->MakeCustPropValue());
  FailNIL(value.get());
  // The value takes its code and level from the definition before the editor shows it.
  value->SetDefinition(prop);
  CDLOGExtraDir dialog(kValueDialog, 0);
  CWindow* window = dialog.GetWindow();
  FailNIL(window);
  if (auto* message = dynamic_cast<CAbstractText*>(window->FindViewByID(kValueMessageItem))) {
    const std::string text = plat::IndString(kPropsMessages, kValueMessage);
    message->SetTextPtr(text.data(), long(text.size()));
    ResizeMsgWindow(window, kValueMessageItem, false, true);
  }
  CView* at = window->FindViewByID(kValueEditorItem);
  // The editor sits in the dialog's placeholder item, or straight in the window when that item is
  // absent. Its enclosure owns it, so it is not deleted here, and its data must be collected
  // before the dialog goes out of scope.
  CPropValueEditorBase* editor = windows->MakePropValueEditor(at ? at : window, kValueEditorID, 1);
  if (editor) editor->DisplayData(value.get(), prop);
  const long answer = dialog.DoModalDialog(cmdOK);
  if (answer == cmdOK && editor) editor->CollectData(value.get());
  window->Hide();
  // Cancelling leaves by a failure rather than by null. After a null the caller would just return,
  // and the next link of the drop would ask again.
  if (answer != cmdOK) Failure(kFailCancelled, 0);
  // Stored only after OK, so a cancelled or failed dialog leaves no half-filled value behind.
  pendingValue = std::move(value);
  return pendingValue.get();
}

void CPropsDoc::SetPropLinkValue(unsigned short tag, CDBStream* stream) {
  std::unique_ptr<CDBObject> link(MakeLinkObject(tag, 0));
  FailNIL(link.get());
  // The link is read in full before anything is asked or checked, so the early return below leaves
  // the stream at the next object.
  link->LoadDB(stream);
  CCustPropValueBase* value = PendingValue();
  CustPropContacts* contacts = GetCustPropContacts();
  auto* fileLink = dynamic_cast<CFileHotLink*>(link.get());
  if (!value || !contacts || !fileLink) return;
  plat::FSSpec spec{};
  long subFile = 0;
  fileLink->GetFileSpec(&spec, &subFile);
  // An empty customer that only names the file. It is freed on return and the value stays with the
  // document, so SetCustPropQuiet gets both on loan.
  std::unique_ptr<CCustomerBase> customer(contacts->MakeCustomer());
  FailNIL(customer.get());
  customer->SetFileSpec(&spec, subFile);
  SetCustPropQuiet(customer.get(), value);
}

// Sorts one dropped object by its tag. Links change a customer's file and add nothing here, so
// they answer null; definitions and values end as a new definition in the list; other tags go to
// the base.
CDBObject* CPropsDoc::Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream) {
  if (tag == kTagCFileHotLink || tag == kTagCAddressHotLink) {
    // Without a selected definition there is nothing a customer could be given a value for.
    if (!propTable || !propTable->HasSelection()) {
      // Nothing is installed, but the link's bytes are read past.
      std::unique_ptr<CDBObject> link(MakeLinkObject(tag, 0));
      if (link) link->LoadDB(stream);
      return nullptr;
    }
    SetPropLinkValue(tag, stream);
    return nullptr;
  }
  if (tag == kTagCustProp || tag == kTagCustPropValue) {
    CustPropContacts* contacts = GetCustPropContacts();
    std::unique_ptr<CDBResObject> object;
    if (tag == kTagCustProp) object.reset(MakeCustProp());
    else if (contacts) object.reset(contacts->MakeCustPropValue());
    // With no maker registered the stream is still unread, so the base can take the object from
    // its start.
    if (!object) return CMultiUserDoc::Install1Clone(tag, where, context, stream);
    object->LoadDB(stream);
    std::string code;
    // A value carries the code of its definition as a field, whereas a definition's code is its
    // string id.
    if (auto* value = dynamic_cast<CCustPropValueBase*>(object.get())) code = StdString(value->GetPropCode());
    else code = StdString(object->GetStringID());
    // A definition whose code is live is already here.
    if (FindProperty(code.c_str())) return nullptr;
    CCustPropBase* prop = nullptr;
    if (auto* value = dynamic_cast<CCustPropValueBase*>(object.get())) {
      prop = MakeCustProp();
      FailNIL(prop);
      // A dropped value serves only as the source of a definition; the value object itself is
      // freed on return.
      prop->BorrowPropData(value);
    } else {
      prop = static_cast<CCustPropBase*>(object.release());
    }
    // The id read from the drag belongs to the place the object came from and is not kept.
    prop->SetResID(0);
    // The copy may have been read with its deleted mark set, and a definition counts as live only
    // without it.
    prop->SetResState(kResStateDeleted, false);
    prop->SetResState(kResStateChanged, true);
    propList->Append(prop);
    installedInDrop = true;
    SetChanged(true);
    return prop;
  }
  return CMultiUserDoc::Install1Clone(tag, where, context, stream);
}
