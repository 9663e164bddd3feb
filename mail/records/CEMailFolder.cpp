/*
 * Keeps a mail folder's name, location and unread count, and stores the location behind the base
 * record.
 */
#include "mail/records/CEMailFolder.h"

#include "store/stream/CDBStream.h"

CEMailFolder::CEMailFolder() : CDBResObject(kTagEMailFolder, FourCC("nada"), kRecEMailFolder, false, true) {}

CEMailFolder::CEMailFolder(long loc, const char* text) : CEMailFolder() {
  location = loc;
  SetName(text ? text : "");
}

void* CEMailFolder::GetBasedOn(short classId) {
  return classId == kClassCEMailFolder ? this : CDBResObject::GetBasedOn(classId);
}

CEMailFolder* CEMailFolder::Copy() { return new CEMailFolder(*this); }

long CEMailFolder::AdjustUnreadCount(long delta) {
  SetUnreadCount(unreadCount + delta);
  // Read back after the clamping: a count of 2 adjusted by -5 answers 0.
  return unreadCount;
}

void CEMailFolder::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  stream->StoreLong(location);
}

void CEMailFolder::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  long loaded = 0;
  stream->LoadLong(&loaded);
  location = loaded;
  // The stream holds no count, so a loaded folder has to be counted anew.
  unreadCount = 0;
}
