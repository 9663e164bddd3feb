#pragma once
// A record: a stored object kept under a record type and a record id in a
// shared record file, with the modification stamp the file keeps for it,
// state bits that live only in memory, and the ids it has in other systems.
// The id and type are the file's index's business and are not part of the
// stored form.

#include <vector>

#include "framework/core/CObject.h"
#include "store/objects/CDBEventObj.h"

// One id a record has in another system, under a key its user chooses.
class CSyncID : public CObject {
 public:
  CSyncID() = default;
  CSyncID(unsigned long key, const char* id) : key(key), id(id) {}
  [[nodiscard]] CSyncID* Copy() const { return new CSyncID(*this); }

  unsigned long key = 0;
  CString id;
};

// State bits.
constexpr unsigned char kResStateObsolete = 1;
constexpr unsigned char kResStateDeleted = 2;
constexpr unsigned char kResStateChanged = 4;

// Stored-form flags of a record: which of the optional fields follow.
constexpr short kResFlagHasStringID = 1;
constexpr short kResFlagHasName = 2;

// Cleared at the start of every record load; a record that changes its own
// data while loading sets it, so that its file saves it again. Each thread
// loads with its own.
extern constinit thread_local bool gResObjectSetChanged;

class CDBResObject : public CDBEventObj {
 public:
  CDBResObject() = default;
  CDBResObject(unsigned short tag, OSType aeClass, OSType recordType, unsigned char hasStringID,
               unsigned char hasName);
  // Copies id, type, stamp, state and the synchronisation ids.
  CDBResObject(const CDBResObject& other) = default;
  ~CDBResObject() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CDBResObject* Copy() override;

  // From version 35: tag, u32 stamp, i16 flags, then the whole stored-object
  // form (the tag again). Versions 29 to 34: the older stored-object form,
  // then the stamp.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  // Field -100 is the record id, -99 the stamp read as a signed number.
  CString ExportPart(short field) override;

  virtual long GetResID() { return resID; }
  // A class without a string id is addressed by scripts through its record
  // id, so a non-zero id becomes its element id too.
  virtual void SetResID(long id);
  virtual OSType GetResType() { return resType; }
  virtual void SetResType(OSType type) { resType = type; }
  virtual unsigned long GetResTimeStamp() { return timeStamp; }
  virtual void SetResTimeStamp(unsigned long stamp) { timeStamp = stamp; }

  // A non-zero mask asks whether all its bits are set; mask 0 whether none is.
  virtual bool GetResState(unsigned char mask);
  virtual void SetResState(unsigned char mask, unsigned char on);
  // Saved (no unsaved change) and known to its file.
  virtual bool ResObjectNotUsed();
  virtual bool ShouldDeleteObsolete();

  // The empty text for an unknown key.
  virtual CString GetSyncID(unsigned long key);
  // Replaces the key's text, or adds an entry for it.
  virtual void SetSyncID(unsigned long key, const char* id);

 protected:
  long resID = 0;
  unsigned long timeStamp = 0;
  OSType resType = 0;
  unsigned char resState = 0;
  std::vector<CSyncID> syncIDs;
};
