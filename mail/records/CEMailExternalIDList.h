#pragma once
// The identities of the messages fetched from one source (a server account
// or an outside mail program), so that a message is fetched once and a
// server's copy is deleted only when the user's account says so. Each
// entry is the source's identity of the message and when it was recorded.
// The mail store keeps one list per source kind.

#include <string>
#include <vector>

#include "framework/core/CString.h"
#include "mail/records/MailIds.h"
#include "store/objects/CDBResObject.h"
#include "util/dates/DateTime.h"

constexpr OSType kRecEMailExternalIDList = FourCC("exID");

// Kinds of message identity: none yet, made by this program, outside mail
// programs, and from this kind up one per server name.
constexpr unsigned char kExternalKindNone = 0;
constexpr unsigned char kExternalKindOwn = 1;
constexpr unsigned char kFirstServerExternalKind = 20;

class CEMailExternalIDList : public CDBResObject {
 public:
  CEMailExternalIDList();
  CEMailExternalIDList(unsigned char kind, const char* serverName);
  CEMailExternalIDList(const CEMailExternalIDList& other) = default;
  ~CEMailExternalIDList() override = default;

  [[nodiscard]] CEMailExternalIDList* Copy() override;
  // The record part, the kind (u8), the entries packed (each the identity
  // ended by a zero byte, then its date as i64 seconds since 1904) in the
  // stream's handle form, then the server name. Streams of version 77 and
  // older hold a handle of 32-bit numbers and nothing after: each becomes
  // the entry of its decimal text, dated now. Damaged entries fail with 7
  // and leave the list as it was.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  unsigned char GetKind() const { return kind; }
  const CString& GetServerName() const { return serverName; }

  // Appends the identity dated now (no duplicate check) and marks the
  // list changed.
  void AddID(const char* id);
  // The byte offset of the first entry of exactly that identity, or -1.
  long FindID(const char* id) const;
  bool ContainsID(const char* id) const { return FindID(id) >= 0; }
  // When the first entry of the identity was recorded; 0 when never.
  LongDateTime GetReceivedDate(const char* id) const;
  // The entries before the first of that identity go (the list marked
  // changed); nothing when it is first or missing.
  void PurgeOldIDs(const char* id);
  void ResetExternalIDs();
  long GetNumIDs() const { return long(entries.size()); }

 private:
  struct Entry {
    std::string id;
    LongDateTime recorded = 0;
  };
  long IndexOf(const char* id) const;

  unsigned char kind = kExternalKindNone;
  CString serverName;
  std::vector<Entry> entries;
};

// The factory of the store's identity lists: one for tag 16726 only.
CDBObject* CMailCentre_externalIDList(unsigned short tag, long masterData);
