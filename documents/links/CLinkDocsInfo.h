#pragma once
// The page of one linked document's details: the volume, folder and
// application of a file link and its editable note. The customer window's
// history shows the selected document's details with it; the linked
// documents page (CLinkDocsPane) adds the table of a whole list of links.
// Drops of file links, document links, external-file links and files from
// outside become new file links here (GetDragFileObject).

#include "documents/links/CFileLink.h"
#include "ui/text/CTogglePane.h"

class CBureaucrat;
class CDBResObject;
class CDBStream;
class CDragCats;
class CObjectList;
class CPane;
class CDragTable;

// Template items of the page.
enum : short {
  kLinkDocsVolume = 1,
  kLinkDocsVolumeCaption = 2,
  kLinkDocsFolder = 3,
  kLinkDocsFolderCaption = 4,
  kLinkDocsApplication = 5,
  kLinkDocsApplicationCaption = 6,
  kLinkDocsNote = 7,
  kLinkDocsTableArea = 8,
  kLinkDocsDateCaption = 9,
  kLinkDocsNameCaption = 10,
};

// The templates the windows build their pages from.
constexpr short kLinkDocsHistoryTemplate = 1025;
constexpr short kLinkDocsBundleTemplate = 1083;
constexpr short kLinkDocsProductTemplate = 1093;

// Broadcast whenever the page marks itself changed.
constexpr long kLinkDocsChanged = 2061;
// The folder id of a volume's top folder.
constexpr long kVolumeTopFolderID = 2;

class CLinkDocsInfo : public CTogglePane {
 public:
  // Built from the template in `enclosure`; placed at (h, v) scaled when
  // either is not 0. Sizes unscaled.
  CLinkDocsInfo(CPane* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                short templateID);
  ~CLinkDocsInfo() override;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  // The shown link going away leaves the page showing nothing.
  void RemoveProvider(CCollaborator* provider) override;
  void SetChanged(bool changed) override;
  // The note typed reaches the shown link.
  void CollectData() override;

  // Shows a file link's details; anything that is not a file link is
  // ignored, and null shows nothing.
  virtual void DisplayInfo(CDBResObject* link);
  // Once per page: every link of the list checks its file.
  virtual void CheckFiles(CObjectList* list);
  // The file link a drop makes, marking the page changed, or null.
  virtual CDBObject* Install1Clone(unsigned short tag, Point* where, long* context, CDBStream* stream);
  virtual bool DragIsValid(Point where, CDragCats* task);
  // Finds the link's file (re-pointing a moved one) and opens it with its
  // application. Always answers true.
  virtual bool DoObjectGetInfo(CDBObject* link);

  CFileLink* GetShownLink() const { return shownLink; }
  void SetTable(CDragTable* aTable) { table = aTable; }

 protected:
  // Resolving aliases is skipped while the user works away from the office.
  static bool ResolveAliases();

  CFileLink* shownLink = nullptr;  // one of the list's links; not owned
  CDragTable* table = nullptr;         // not owned
  bool filesChecked = false;
};

// True when the drag carries a file link, an external file or a document link.
bool CLinkDocsInfo_DragIsValid(CDragCats* task);

// A new file link made from a dropped or pasted object of that class tag
// (the stream at the object), or null for any other tag. Temporary objects
// read on the way never outlive the call. The link has record id 0, so it
// becomes a new record of the list it joins.
[[nodiscard]] CFileLink* GetDragFileObject(unsigned short classTag, CDBStream* stream, unsigned char resolve);
