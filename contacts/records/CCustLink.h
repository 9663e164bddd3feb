#pragma once
// A stored link from one customer to another (a company to its people kept
// as customers of their own, a branch to its head office, any relation the
// user records). The link names its target by file and sub-file id and
// keeps the target's display name as last seen, so that the link page shows
// it without opening the target. Its name is the relation's label.

#include "framework/core/CString.h"
#include "store/objects/CDBResObject.h"
#include "util/files/FileRef.h"

class CCustomer;

constexpr unsigned short kTagCustLink = 16979;
constexpr OSType kClassCustLink = FourCC("cLnk");
constexpr OSType kRecCustLink = FourCC("CLnk");
// The default label (2073, 111).
constexpr short kCustLinkLabelList = 2073;
constexpr short kCustLinkDefaultLabel = 111;

class CCustLink : public CDBResObject {
 public:
  CCustLink();
  // A link to `target`: its file and sub-file id, its display name and,
  // with `withLabel`, the default label as name.
  CCustLink(CCustomer* target, unsigned char withLabel);
  CCustLink(const CCustLink& other);
  ~CCustLink() override;
  CCustLink& operator=(const CCustLink&) = delete;

  [[nodiscard]] CCustLink* Copy() override;

  // The sub-file ids equal and the files the same file.
  bool MatchesRef(const FileRef* file, long subFileID) const;
  void GetFileSpec(FileRef* file, long* subFileID) const;
  // False when the file cannot be found.
  bool GetFileSpec(plat::FSSpec* spec, long* subFileID) const;
  void SetFileSpec(const FileRef* file, const long* subFileID);

  const CString& GetLastContactDisplay() const { return itsDisplay; }
  void SetLastContactDisplay(const char* text) { itsDisplay = text ? text : ""; }
  // The customer's name; when that is empty, the whole contact name of its
  // default address.
  void SetLastContactDisplay(CCustomer* customer);
  // Takes the target's display name from the open contact list and marks
  // the link changed when it differs; without the list or the target
  // listed, nothing changes.
  void UpdateDisplayFromCustomer();

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  FileRef itsFileRef{};
  long itsSubFileID = 0;
  CString itsDisplay;
};
