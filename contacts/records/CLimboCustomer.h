#pragma once
// A listed customer whose file lay on a volume that was not mounted when
// the contact list last looked for it. The contact list keeps its list
// data for a while, so that the customer comes back as it was when the
// volume returns, instead of being read again from a server over the
// network; the time says when it went missing.

#include "contacts/records/CCustomer.h"
#include "store/objects/CObjectList.h"
#include "util/files/FileRef.h"
#include "util/dates/DateTime.h"

// How long a missing customer is kept: eight days.
constexpr LongDateTime kLimboKeepSeconds = 691200;
// The first stream version that holds the time in 8 bytes.
constexpr long kLimboLongTimeVersion = 74;

class CLimboCustomer : public CCustomer {
 public:
  // An empty list entry, to be read from a stream.
  CLimboCustomer();
  // A copy of a listed customer, gone missing at `when`.
  CLimboCustomer(const CCustomer& listed, LongDateTime when);
  CLimboCustomer(const CLimboCustomer& other) = default;
  CLimboCustomer& operator=(const CLimboCustomer&) = delete;

  [[nodiscard]] CLimboCustomer* Copy() override;

  LongDateTime GetLimboTime() const { return itsLimboTime; }
  void SetLimboTime(LongDateTime when) { itsLimboTime = when; }
  // Kept too long, or dated after `now` (the clock was put back): either
  // way the list data can no longer be trusted.
  bool OutDated(LongDateTime now) const;

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  LongDateTime itsLimboTime = 0;
};

// The factory of the contact list's limbo list: tag 49 only.
CDBObject* MakeLimboCustomer(unsigned short tag, long masterData);

// The contact list's limbo customers. The list owns them.
class CLimboList : public CObjectList {
 public:
  CLimboList();

  // The limbo customer of that file (and sub-file), or null.
  CLimboCustomer* FindByRef(const FileRef& file, long subFileID);
  // A customer file listed again: its limbo customer goes; when the file
  // is as it was when it went missing (the same modification date), the
  // answer is a listed customer copied from it, which saves reading the
  // file; else null, and the file is read.
  [[nodiscard]] CCustomer* TakeBack(const FileRef& file, unsigned long modDate);
  // A listed customer whose file is gone: when it is a stand-alone
  // customer at list depth whose volume is not mounted (a server away, not
  // a file deleted), a copy is kept here, missing since `now`. Answers
  // whether it was kept.
  bool KeepIfVolumeAway(CCustomer& listed, LongDateTime now);
  // Drops every limbo customer too old to trust at `now`.
  void DropOutDated(LongDateTime now);
};
