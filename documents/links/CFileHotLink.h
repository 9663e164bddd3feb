#pragma once
// Hot links to files: CFileHotLink points at one of the program's own
// document files (and a customer inside a group file by its sub-file id);
// CFileExternalHotLink wraps a file link to any other file.

#include <memory>

#include "platform/files/Aliases.h"
#include "documents/links/CFileLink.h"
#include "documents/links/CHotLink.h"
#include "util/files/FileRef.h"

class CLinkDocument;

class CFileHotLink : public CFileBaseHotLink {
 public:
  CFileHotLink();
  CFileHotLink(unsigned short tag, OSType aeClass);
  CFileHotLink(const CFileHotLink& other);
  ~CFileHotLink() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CFileHotLink* Copy() override;
  // After the hot link: type (u32), alias, sub-file id (i32, from version 53).
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  // "kfil": written from the resolved file, required on loading.
  void StoreAE(AEDesc* record) override;
  void LoadAE(CAppleEvent* event) override;
  CAppleEventObject* DoQEventGetInfo() override;

  OSType GetDragClipType() override;
  void DrawIcon(Rect* rect, unsigned char selected) override;
  void GetIconRgn(Rect* rect, plat::RgnHandle region) override;
  CAppleEventObject* OpenLinkObject(unsigned char show) override;

  virtual OSType GetFileType() { return fileType; }
  virtual plat::AliasRecord* GetFileAlias() { return alias; }
  // Takes ownership, freeing the old alias.
  virtual void SetFileAlias(plat::AliasRecord* newAlias);
  // A lost customer, catalogue, price-list or layout file is looked for by
  // the link's name and the link re-pointed (change 2050); other failures
  // to resolve are raised. Without an alias the name is empty.
  virtual void GetFileSpec(plat::FSSpec* spec, long* subFileID);
  virtual void SetFileSpec(plat::FSSpec* spec, long subFileID);
  virtual void GetFileSpec(FileRef* ref, long* subFileID);
  virtual void SetFileSpec(FileRef* ref, long subFileID);
  virtual void SetFileType(unsigned long type, ConstStringPtr name);

  long GetSubFileID() const { return subFileID; }

 protected:
  // Opens the target document (or finds it open); null when none.
  CLinkDocument* OpenLinkDocument(unsigned char show, bool* destroyed);

  plat::AliasRecord* alias = nullptr;  // owned
  OSType fileType = 0;
  long subFileID = 0;
  // Cleared when the link is destroyed, so that an open that destroyed the
  // link (its to-do reloaded) can tell, whatever memory the next link takes.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

class CFileExternalHotLink : public CFileBaseHotLink {
 public:
  CFileExternalHotLink();
  CFileExternalHotLink(const CFileExternalHotLink& other);
  ~CFileExternalHotLink() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CFileExternalHotLink* Copy() override;
  // After the hot link: the file link's whole stored form (tag 71 first).
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  OSType GetDragClipType() override;
  void DrawIcon(Rect* rect, unsigned char selected) override;
  void GetIconRgn(Rect* rect, plat::RgnHandle region) override;
  // Opens the file in its application; answers no object.
  CAppleEventObject* OpenLinkObject(unsigned char show) override;

  virtual CFileLink* GetFileLink() { return fileLink.get(); }
  virtual void SetFileSpec(plat::FSSpec* spec);

 private:
  std::unique_ptr<CFileLink> fileLink = std::make_unique<CFileLink>();
};

// The first stream version that holds a file hot link's sub-file id.
constexpr long kHotLinkSubFileVersion = 53;

// Names a customer link: the customer's name; for an address link a return
// and the contact; then a return and the first line of the contact's phone
// numbers when there are any.
class CLinkCustomerDoc;
void MakeCustHotlinkName(CFileHotLink* link, CLinkCustomerDoc* customer, long addressIndex);
