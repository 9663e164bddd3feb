/*
 * Keeps a user's messages as an object list stored right behind the mailbox's own record part. On
 * loading, the list gets its messages from MakeMessage, which calls the maker set through
 * SetSentMessageMaker, so that maker must be registered first.
 */
#include "documents/office/CMailbox.h"

#include "documents/office/PropsIds.h"
#include "store/stream/CDBStream.h"

namespace {

// Built on first use, so a maker can be registered even while other static objects are being set
// up.
SentMessageMaker& SentMessageMakerSlot() {
  static SentMessageMaker maker;
  return maker;
}

CDBObject* MakeMessage(unsigned short tag, long) {
  return tag == kTagSentMessage && SentMessageMakerSlot() ? SentMessageMakerSlot()() : nullptr;
}

}  // namespace

void SetSentMessageMaker(SentMessageMaker maker) { SentMessageMakerSlot() = std::move(maker); }

CSentMessageBase* MakeSentMessage() { return SentMessageMakerSlot() ? SentMessageMakerSlot()() : nullptr; }

namespace {
MailDelivery* gDelivery = nullptr;
}  // namespace

void SetMailDelivery(MailDelivery* delivery) { gDelivery = delivery; }
MailDelivery* GetMailDelivery() { return gDelivery; }

CMailbox::CMailbox(unsigned long user)
    : CDBResObject(kTagMailbox, kAEClassNone, kRecMailbox, false, false),
      messages(std::make_unique<CObjectList>(true, false, false, false)) {
  messages->SetMasterProc(MakeMessage);
  SetResID(long(user));
}

CMailbox::~CMailbox() = default;

void CMailbox::StoreDB(CDBStream* stream) {
  CDBResObject::StoreDB(stream);
  messages->StoreDB(stream);
}

void CMailbox::LoadDB(CDBStream* stream) {
  CDBResObject::LoadDB(stream);
  messages->LoadDB(stream);
}
