#pragma once
// What a shared file remembers of its last synchronisation with a partner,
// kept as record 'synk' 227: both files' change stamps at the end of that
// run (so that a run in which neither side changed stops at once), which
// file the partner was and where, and how it was reached. Stored form in
// documents/FORMATS.md.

#include "framework/core/CString.h"
#include "platform/files/Aliases.h"
#include "platform/types.h"
#include "store/objects/CDBResObject.h"
#include "util/files/FileRef.h"

constexpr unsigned short kTagLastSynchList = 107;
constexpr OSType kLastSynchType = FourCC("synk");
constexpr long kLastSynchID = 227;

// How the partner was reached.
constexpr unsigned char kSynchConnectionNone = 0;
constexpr unsigned char kSynchConnectionFile = 1;  // directly, or over TCP
constexpr unsigned char kSynchConnectionModem = 2;
constexpr short kDefaultModemSpeed = 9600;

class CSynchDoc;

class CLastSynchList : public CDBResObject {
 public:
  CLastSynchList();
  // A record of a run ending now on `doc`'s file, the partner yet to fill
  // in how it was reached. Made only by synchronisation, which defines it.
  explicit CLastSynchList(CSynchDoc* doc);
  ~CLastSynchList() override;
  CLastSynchList(const CLastSynchList&) = delete;
  CLastSynchList& operator=(const CLastSynchList&) = delete;

  void* GetBasedOn(short classId) override;
  // The own stamp is stored before the peer stamp.
  void StoreDB(CDBStream* stream) override;
  // An older record, cut short anywhere from the alias on, reads as far as
  // it goes: the alias is cleared, the fields after the cut keep their
  // values, and no failure is raised.
  void LoadDB(CDBStream* stream) override;

  // Replaces the reference and the alias (a copy is kept), and names the
  // folder the reference's folder id stands for on its volume (empty text
  // when either cannot be found).
  void SetFileRefAlias(const FileRef* ref, const plat::AliasRecord* alias);
  // The partner file: where the stored alias resolves to, which then
  // replaces the stored reference; else the stored reference. A resolution
  // the user cancels fails with 1.
  void GetFileRef(FileRef* ref);
  const plat::AliasRecord* PeerAlias() const { return peerAlias; }

  plat::UInt32 peerStamp = 0;
  plat::UInt32 ownStamp = 0;
  FileRef peerFile{};
  CString peerFolderName;
  unsigned char connectionKind = kSynchConnectionNone;
  CString host;
  plat::UInt32 ipAddress = 0;
  CString phoneNumber;
  CString serialPort;
  CString modemInit;
  short modemSpeed = kDefaultModemSpeed;

 private:
  plat::AliasRecord* peerAlias = nullptr;
};
