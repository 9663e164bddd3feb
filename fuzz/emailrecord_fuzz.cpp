// Loads an e-mail message, one of its addresses or one of its attachments
// from arbitrary bytes, as a damaged or hostile customer file or mail store
// would give them: the first byte chooses the stream's version (29 to 80),
// the second what is read (a whole message, a message as the mail store
// lists it, an address, an attachment, an attachment that then holds a
// received part's bytes, the identities of fetched messages), the rest is
// the stream after its version word. A damaged record may only fail as damaged data (or name a
// class its lists cannot make); nothing may be read outside the bytes; and
// whatever loads whole must store, load again and store the same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>
#include <vector>

#include "contacts/records/BusinessRecords.h"
#include "fuzz/DamagedLoads.h"
#include "mail/records/CEMail.h"
#include "mail/records/CEMailExternalIDList.h"
#include "platform/memory/Memory.h"
#include "store/stream/CDBStream.h"

namespace {

enum Kind { kWhole, kSummary, kAddress, kAttachment, kPending, kIDList, kKinds };

CDBObject* Make(int kind) {
  switch (kind) {
    case kWhole:
      return CCustomer_itsEMailList(kTagEMail, 0);
    case kSummary:
      return CMailCentre_emailList(kTagEMail, 0);
    case kAddress:
      return new CEMailAddress;
    case kIDList:
      return CMailCentre_externalIDList(kTagEMailExternalIDList, 0);
    default:
      return new CEMailAttachment;
  }
}

std::vector<unsigned char> Store(CDBObject& object) {
  CDBStream out(kStreamVersion);
  object.StoreDB(&out);
  const auto* bytes = reinterpret_cast<const unsigned char*>(*out.GetDBHandle());
  return {bytes, bytes + out.GetStoredLength()};
}

// The small questions a list of messages asks of each one.
void AskEverything(CEMail& mail) {
  (void)mail.GetMessageAbbrev();
  (void)mail.GetRead();
  (void)mail.GetReceivedDate();
  (void)mail.FindExactAddress("ann@acme.se");
  (void)mail.GetFromAddress()->GetCompleteString();
  for (long i = 1; i <= mail.GetNumAttachments(); ++i) (void)mail.GetAttachment(i)->GetOriginalName();
}

// An attachment holding the input's bytes as a received part's data: a
// copy holds the same bytes in a block of its own, and the header fields
// read back what was set.
void HoldPending(CEMailAttachment& attachment, const uint8_t* data, size_t size) {
  Handle bytes = nullptr;
  if (plat::PtrToHand(data, &bytes, plat::Size(size)) != plat::noErr) return;
  attachment.SetTempFileData(nullptr, bytes, FourCC("prvw"), FourCC("PNGf"));
  std::unique_ptr<CEMailAttachment> copy(attachment.Copy());
  Handle copied = copy->GetTempFileData(nullptr, nullptr, nullptr);
  if (!copied || copied == bytes || plat::GetHandleSize(copied) != plat::Size(size)) std::abort();
  if (size && std::memcmp(*copied, data, size) != 0) std::abort();
  const std::string id(reinterpret_cast<const char*>(data), ::strnlen(reinterpret_cast<const char*>(data), size));
  attachment.SetContentID(id.c_str());
  const CString read = attachment.GetContentID();
  const std::string value(static_cast<const char*>(read), std::size_t(read.length()));
  if (value.find_first_of("\r\n") != std::string::npos) std::abort();
  (void)attachment.GetContentLocation();
}

void AskEverything(CEMailExternalIDList& list) {
  (void)list.ContainsID("4711");
  (void)list.GetReceivedDate("");
  (void)list.FindID("a");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterBusinessRecords(), true);
  (void)registered;
  if (size < 2) return 0;
  const int kind = data[1] % kKinds;
  std::vector<char> bytes = VersionedBytes(data[0], data, size, 2);

  std::unique_ptr<CDBObject> object(Make(kind));
  if (!LoadsOrFailsAsDamaged([&] {
        CDBStream in(bytes.data(), long(bytes.size()));
        object->LoadDB(&in);
      }))
    return 0;
  if (kind == kPending) HoldPending(*static_cast<CEMailAttachment*>(object.get()), data + 2, size - 2);
  if (kind == kIDList) AskEverything(*static_cast<CEMailExternalIDList*>(object.get()));
  auto* mail = dynamic_cast<CEMail*>(object.get());
  if (mail) {
    AskEverything(*mail);
    // A summary is never written; the mail store reads it again whole.
    if (mail->GetLoadDepth() != kEMailFullDepth) return 0;
  }

  const std::vector<unsigned char> stored = Store(*object);
  std::unique_ptr<CDBObject> again(Make(kind == kSummary ? kWhole : kind));
  if (!LoadsOrFailsAsDamaged([&] {
        CDBStream in(reinterpret_cast<const char*>(stored.data()), long(stored.size()));
        again->LoadDB(&in);
      }))
    std::abort();  // what was stored must load
  if (Store(*again) != stored) std::abort();
  return 0;
}
