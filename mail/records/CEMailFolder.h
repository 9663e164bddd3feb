#pragma once
// One folder of the mail store: a name and the location id its messages
// carry. Locations 1 to 999 are reserved (the six standard folders and the
// users' private folders); users' own folders have 1000 and up. The unread
// count is what the folder's tab shows and is never stored.

#include "mail/records/MailIds.h"
#include "store/objects/CDBResObject.h"

class CEMailFolder : public CDBResObject {
 public:
  CEMailFolder();
  CEMailFolder(long location, const char* name);
  CEMailFolder(const CEMailFolder& other) = default;
  ~CEMailFolder() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CEMailFolder* Copy() override;

  // The record part, then the location (i32).
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  long GetLocationID() const { return location; }
  void SetLocationID(long id) { location = id; }
  long GetUnreadCount() const { return unreadCount; }
  void SetUnreadCount(long count) { unreadCount = count < 0 ? 0 : count; }
  // Never below 0; answers the new count.
  long AdjustUnreadCount(long delta);
  bool GetIsReserved() const { return IsReservedLocation(location); }
  static bool IsReservedLocation(long location) { return location >= 1 && location <= 999; }

 private:
  long location = 0;
  long unreadCount = 0;
};
