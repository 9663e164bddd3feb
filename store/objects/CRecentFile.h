#pragma once
// One document the current user opened lately, as the Recent menu lists it.
// The list of them is kept with the user's preferences; the menu in ui/menus
// fills new entries from the open document.
//
// Stored form, after the stored-object header: the file reference, the
// file type as its portable code (u32), the sub-contact id (i32), the
// window kind (i32) and the name (a plain string).

#include "platform/types.h"
#include "store/objects/CDBObject.h"
#include "util/files/FileRef.h"

class CObjectList;

constexpr unsigned short kTagRecentFile = 16966;

class CRecentFile : public CDBObject {
 public:
  CRecentFile();
  CRecentFile(const CRecentFile& other) = default;
  [[nodiscard]] CRecentFile* Copy() override;

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  FileRef fileRef{};
  OSType fileType = 0;
  // For a contact kept inside a contact-group file, that contact's record
  // id; 0 when the document is the whole file.
  long subContactID = 0;
  // The kind of the document's window: its negated view id.
  long windowKind = 0;
  CString name;
};

// The same document: equal file references and the same sub-contact.
bool CRecentMenu_FindDoc(const CRecentFile& entry, const CRecentFile& other);

// A recent list as the user's preferences keep it: an owning object list
// that makes recent entries when it reads one back.
CObjectList* NewRecentList();

// The list factory of tag .
CDBObject* CUserPrefs_recentFiles(unsigned short tag, long masterData);
