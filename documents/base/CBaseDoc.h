#pragma once
// The document under every data document: its whole contents are one data
// stream, read in one pass when the file is opened and written in one pass
// when it is saved, through a hidden temporary file that takes the old
// file's place only once everything has been written. Around that it keeps
// the window's place with the document (at the start of the stream, or in
// a trailer at the end of the file), the window title, a menu of its own
// and the preference context.

#include "framework/documents/CDataFile.h"
#include "framework/documents/CDocument.h"
#include "platform/draw/Region.h"
#include "platform/events/Events.h"
#include "platform/files/Aliases.h"
#include "store/stream/CDBStream.h"
#include "ui/drag/CDragDoc.h"

class CArray;
class CDBEventObj;
class CDBObject;
class CSafeTempFile;
class CDragIcon;
class CFindRequest;
class CPane;
class CPropsDoc;
class CView;
class CWindow;

// What documents ask of the application object; it sets the one instance
// to itself when it is made (tests set their own).
class CDocumentServices {
 public:
  virtual ~CDocumentServices() = default;
  // Asks for the name and place of a new file for `defaultName`.
  virtual bool GetNewFileName(ConstStringPtr defaultName, OSType fileType, plat::FSSpec* spec) = 0;
  // Lets the user pick an existing file of the type.
  virtual bool ChooseTypeFile(OSType fileType, plat::FSSpec* spec) = 0;
  // The open document of that file and type, or null.
  virtual CDocument* MatchDirectorDoc(const plat::FSSpec& spec, OSType fileType) = 0;
  // The application's tool bar window in global coordinates; false without one.
  virtual bool GetToolBarRect(Rect* rect) = 0;
  // The registry of the user's useful files (UsefulFileEntry), or null.
  virtual CArray* GetUsefulFiles() { return nullptr; }
  // The office's properties document, or null before it opens.
  virtual CPropsDoc* GetPropsDoc() { return nullptr; }
  // A mouse-button event that reached a document, with the document's
  // window and menu.
  virtual void DispatchMouseButton(plat::EventRef /*event*/, CView* /*view*/, CWindow* /*window*/,
                                   short /*menuID*/) {}
  // A document window's title changed: the Window menu lists it anew.
  virtual void WindowTitleChanged(CWindow* /*window*/) {}
};
CDocumentServices* DocumentServices();
void SetDocumentServices(CDocumentServices* services);

// The preference context of the active document, which the preferences
// window reads to choose its first page.
constexpr short kDefaultPrefContext = 20;
extern short gPrefContext;

// Strings.
constexpr short kDocTitlePrefixList = 2006;
constexpr short kDefaultDocNameIndex = 5;  // of the document strings (128)
// The oldest file version whose window preferences are in its trailer.
constexpr long kFirstTrailerVersion = 54;
constexpr short kErrFileTooNew = 13;
constexpr short kErrFileTooOld = 14;
constexpr short kErrCloneDataTooNew = 15;
// Nothing selected to drag: entry 9 of the table errors (2201).
constexpr short kTableErrorList = 2201;
constexpr short kErrNothingToDrag = 9;
// A "dRag" event whose target is neither a document nor an object of one.
constexpr short kErrBadDragTarget = 7;
constexpr OSType kAEDragObjects = FourCC("dRag");
constexpr AEKeyword keyDragPoint = FourCC("drgT");
constexpr AEKeyword keyDragTarget = FourCC("drTD");
constexpr OSType kPropDragDestination = FourCC("dDst");
constexpr OSType kPropDragDocument = FourCC("dDoc");
constexpr short kErrCloneDataTooOld = 16;

// Makes an empty object of a class tag that documents meet in clone data
// without taking it (hot links, file links and the like), so that its
// stored form can be read past. The layer that owns such a class registers
// a maker for it; a tag without one cannot be read past.
class CCloneDiscardMaker {
 public:
  virtual ~CCloneDiscardMaker() = default;
  // The new object, owned by the caller; null when the tag is not its.
  virtual CDBObject* MakeForDiscard(unsigned short tag) = 0;
};
// Tags that may be read past: 75, 76, 78, 81, 104, 109 and 113.
bool IsDiscardableCloneTag(unsigned short tag);
void RegisterCloneDiscardMaker(CCloneDiscardMaker* maker);
void UnregisterCloneDiscardMaker(CCloneDiscardMaker* maker);

class CBaseDoc : public CDocument, public CDragDoc {
 public:
  CBaseDoc();
  CBaseDoc(unsigned char printable, short titlePrefix, OSType fileType);
  ~CBaseDoc() override;

  void* GetBasedOn(short classId) override;

  // Asked before a file of an older version is opened; false stops the opening.
  virtual bool WarnUpdateFile(plat::FSSpec* spec);
  // Mouse-button events go to the application, with this window and menu.
  virtual void DispatchMouseButton(plat::EventRef event, CView* view);
  virtual void SetWindName();
  virtual void GetWindSize(CWindow* window, Rect* rect);
  virtual void SetWindSize(CWindow* window, Rect* rect);
  virtual void SetDragFileDef();
  virtual void SetDragFileIcon(CDragIcon* icon, unsigned long clipType);
  // Opens one of the user's default data files from its stored alias (null
  // when none is stored); entry `index` of string list `listId` describes
  // the file to the user. When the alias does not lead to a file of this
  // document's kind the user makes a new one or chooses another; cancelling
  // is the silent cancel failure, as is a file already open in another
  // document. Answers the alias to store back (the caller owns it), or null
  // when the stored one still holds.
  virtual plat::AliasRecord* OpenDefaultFileAlias(const plat::AliasRecord* alias, short listId, short index);
  // Builds the window and reads the stream; a null stream is a new document.
  virtual void BuildWindow(CDBStream* stream);
  virtual CFile* GetFileRequired();
  virtual void OpenFSFile(plat::FSSpec* spec);
  virtual void StoreDB(CDBStream* stream);
  virtual void StartLoad(CDBStream* stream);
  virtual void LoadDB(CDBStream* stream);
  virtual bool SaveResPrefs();
  virtual bool LoadResPrefs();
  virtual void StorePrefs(CDBStream* stream);
  virtual void LoadPrefs(CDBStream* stream);
  // Appends a found item to the request for each of the document's objects
  // that match; whether anything was found. A document with nothing to
  // search finds nothing.
  virtual bool FindObjects(CFindRequest* /*request*/) { return false; }

  // Installs every object of dropped or pasted clone data at `where`
  // (global). The document is marked changed whenever anything was
  // installed, also when a later object fails.
  virtual void InstallClones(CDBStream* cloneData, Point where, long context);
  // Offered one object, the stream at its class tag, `where` in the main
  // pane's coordinates (the window's without one): a document that takes
  // it reads its whole stored form and answers it (or null); one that does
  // not must read nothing. The base takes nothing.
  virtual CDBObject* Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream);
  // What a drag asks: a drop goes through InstallClones with context 1
  // (between documents), a paste with 0.
  void InstallClones(CDBStream* stream, Point where, bool dropped) override;
  using CDragDoc::Install1Clone;
  // New clone data of the objects selected in the main pane (the caller
  // owns it) when that is an object table; otherwise null.
  virtual CDBStream* GetCloners(Point where);
  // The region (at 0,0) and clip type of the selected objects of an object
  // table main pane; both untouched otherwise.
  virtual void DoAEGetDragObjectsRgn(plat::RgnHandle region, unsigned long* clipType);
  // Moves the selected objects into `target` at `to`; nothing selected
  // fails with 9 (list 2201).
  virtual bool DoAEDragObjects(CBaseDoc* target, Point from, Point to);
  // Scripts see a document as of its file type.
  DescType GetClassID() override;
  // The program's own events ("vCus"): get info, drag, delete, new and
  // select; others go to the framework document.
  void DoAppleEvent(CAppleEvent* event, AEDesc* result) override;
  // Its window is element "cwin" 1, also by the name STR# 2200 entry 1.
  long CountObjects(DescType desiredClass) override;
  void GetElementByIndex(DescType desiredClass, long index, AEDesc* token) override;
  void GetElementByName(DescType desiredClass, ConstStringPtr name, AEDesc* token) override;
  virtual CAppleEventObject* DoQEventGetInfo();
  virtual void DoQEventDelete(CAppleEvent* event, AEDesc* result);
  virtual CAppleEventObject* DoQEventNew(OSType elementClass, CAppleEvent* event);
  // Asks the program itself, without waiting, for a new element of the
  // class in this document; it is executed (and recorded when recording).
  virtual void SendNewElementToThis(OSType elementClass);
  // "sele" (the selection) is a property of type "type"; "tglP" and "cPge"
  // of type "long", answered by the documents that have pages.
  void AccessObject(DescType desiredClass, const AEDesc* container, DescType containerClass, DescType keyForm,
                    const AEDesc* keyData, AEDesc* token) override;
  void DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) override;
  long GetClassRefID() override { return classRefID; }

  virtual void NewFile();
  bool DoSave() override;
  bool DoSaveAs(plat::FSSpec* spec) override;
  bool PickFileName(plat::FSSpec* spec) override;
  void GetName(Str255 name) override;
  bool Close(bool quitting) override;
  void Activate() override;
  // The document follows its remembered command target: it depends upon
  // it, so that the target's going makes the document its own target.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;
  CCollaborator* GetTrackedTarget() const { return trackedTarget; }
  void Deactivate() override;

  // The window title SetWindName gives: the name, after the prefix.
  std::string WindowTitle();
  // Whether a stored rectangle (scaled to the screen) is used as it stands:
  // a positive size, both corners on the desktop and its top below a tool
  // bar at the top of the screen (`toolBarLimit`, 0 when none).
  static bool StoredRectFits(const Rect& rect, short toolBarLimit);

  bool IsHidden() const { return hidden; }
  void SetHidden(bool h) { hidden = h; }
  // Opened behind, the document's window shows behind the front window
  // instead of taking its place: a link opened for a script, or a file the
  // program opens for itself, leaves the user where the user was.
  bool OpensBehind() const { return openBehind; }
  void SetOpenBehind(bool behind) { openBehind = behind; }
  void SetBuildsWindow(bool b) { buildsWindow = b; }
  OSType GetFileType() const { return fileType; }
  long GetFileVersion() const { return fileVersion; }
  void SetTrailerPrefs(bool on) { trailerPrefs = on; }
  bool GetTrailerPrefs() const { return trailerPrefs; }
  void SetPrefContext(short context) { prefContext = context; }
  void SetMenuID(long id) { menuID = id; }
  void SetDocDataDepth(long depth) { dataDepth = depth; }
  CDataFile* GetDataFile() const { return static_cast<CDataFile*>(file); }
  CPane* GetMainPane() const { return mainPane; }

 protected:
  // Asks the user how to find a default data file that cannot be found:
  // cmdChoose2Other makes a new one, cmdChoose2First chooses another,
  // cmdCancel gives up.
  virtual long AskForDefaultFile(ConstStringPtr message);
  // The temporary file a save writes into; the caller owns it.
  virtual CSafeTempFile* MakeSaveTempFile();
  // Selects the window, or when opening behind shows it behind the front
  // window (selected after all when no other window shows).
  void PresentWindow(CWindow* w);

  bool hidden = false;
  bool openBehind = false;
  bool buildsWindow = true;
  OSType fileType = 0;
  short prefContext = kDefaultPrefContext;
  CDragIcon* dragIcon = nullptr;  // not owned: the window owns it
  unsigned long dragClipType = 0;
  CCollaborator* trackedTarget = nullptr;
  long fileVersion = -1;
  long menuID = 0;
  long dataDepth = kNoDataDepth;
  short titlePrefix = 0;
  bool trailerPrefs = false;
  long classRefID = 0;

 private:
  // Whether the file ends in a trailer (or the empty one a save writes)
  // that can be replaced without touching the document's data: only then
  // may SaveResPrefs write into it in place.
  bool TrailerReplaceable(long* oldLength);
  bool LoadOldResPrefs();
  void TrackTarget();
};

// Moves the selected objects of `source` to `target` (null: the source
// itself) at `where`, local to the target, animating the drag when
// `visible`. Nothing selected fails with 9 (list 2201).
bool SimulateDrag(CBaseDoc* source, CBaseDoc* target, Point where, unsigned char visible);
// Records, for script recording only, the making of an object that was just
// made: the event is sent to the program but not executed.
void SendMakeEventAfterMake(CDBEventObj* object);
// Makes a point local to `pane` (or, without one, to `window`) global,
// first bringing the window forward and updating it when `select`; nothing
// without a window.
void PreparePoint(CPane* pane, CWindow* window, Point* where, unsigned char select);

// For searching the open documents: true when `object` is a CBaseDoc whose
// file is the one the file reference at `spec` names.
bool CBaseDoc_FindDocBySpec(CCollaborator* object, long spec);
