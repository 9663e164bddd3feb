/*
 * Builds and reads the parameter record handed to plug-ins: a string pool addressed by offsets,
 * and three arrays that grow one entry at a time. An adding call with texts gathers them in a
 * PoolGrowth, makes the longer blocks beside the old ones, and only then swaps them in. Each swap
 * frees the old block, so earlier pointers into it go stale while offsets stay good.
 * InitPrintPlugParams comes first; releasing what the record owns takes both FreePrintParamBuffers
 * and FreePrintParamStatus.
 */
#include "app/PluginParams.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "util/text/TextBlocks.h"

namespace plugin_params {

const char kNoText[] = "";

// Texts bound for the pool, gathered so that the pool grows once for all
// of them and the record changes only when every allocation succeeded.
class PoolGrowth {
 public:
  explicit PoolGrowth(const PrintPlugParams* record) : record(record) {}
  // Frees a pool that was prepared but not committed, which covers the early returns of the adding
  // functions; Commit clears grown so the record's new pool survives.
  ~PoolGrowth() { Pfree(grown); }

  // The offset the text will have; 0 for a null or empty text.
  std::int32_t Add(const char* text) {
    if (!text || !*text) return 0;
    if (Length() == 0) pending.push_back('\0');  // offset 0 stands for no text
    // In an empty pool "Hi" follows the leading zero: offset 1, length 4 afterwards. A later "Yo"
    // gets offset 4 and makes the length 7.
    const std::int32_t offset = Length();
    // The text is copied here, so it may itself lie in the record's present pool, which Commit
    // frees.
    pending.append(text);
    pending.push_back('\0');
    return offset;
  }
  // Makes the grown pool; false (nothing changed) when memory runs out.
  bool Prepare() {
    if (pending.empty()) return true;
    const long length = Length();
    grown = static_cast<char*>(Pmalloc(length));
    if (!grown) return false;
    if (record->poolLength > 0) std::memcpy(grown, record->pool, std::size_t(record->poolLength));
    std::memcpy(grown + record->poolLength, pending.data(), pending.size());
    return true;
  }
  void Commit(PrintPlugParams* target) {
    if (!grown) return;
    Pfree(target->pool);
    target->pool = grown;
    // Length() must still see the old poolLength, as it adds the pending bytes to it.
    target->poolLength = Length();
    grown = nullptr;
  }

 private:
  std::int32_t Length() const {
    return (record->pool ? record->poolLength : 0) + std::int32_t(pending.size());
  }

  const PrintPlugParams* record;
  std::string pending;
  char* grown = nullptr;
};

// An array one entry longer, the old entries copied and the new one
// cleared; null when memory runs out, the old array left as it was.
template <typename Entry>
Entry* Longer(const Entry* old, std::int32_t count) {
  // The caller frees the old array once nothing else can fail. Entries are copied bytewise, so
  // pointers in them, such as an alias, are shared until then.
  auto* grown = static_cast<Entry*>(Pmalloc(long(sizeof(Entry)) * (count + 1)));
  if (!grown) return nullptr;
  if (count > 0) std::memcpy(grown, old, sizeof(Entry) * std::size_t(count));
  std::memset(grown + count, 0, sizeof(Entry));
  return grown;
}

// The texts of one address, gathered in the order they are stored.
struct AddressTexts {
  std::int32_t display = 0, complete = 0, first = 0, last = 0, company = 0, destination = 0;

  void Gather(PoolGrowth& pool, const char* completeText, const char* firstText, const char* lastText,
              const char* companyText, const char* destinationText) {
    const std::string name = DisplayName(firstText ? firstText : "", lastText ? lastText : "",
                                         companyText ? companyText : "");
    display = pool.Add(name.c_str());
    complete = pool.Add(completeText);
    first = pool.Add(firstText);
    last = pool.Add(lastText);
    company = pool.Add(companyText);
    destination = pool.Add(destinationText);
  }
  void Fill(PrintPlugAddressInfo* info, std::uint8_t type) const {
    info->addressType = type;
    info->displayName = display;
    info->complete = complete;
    info->firstName = first;
    info->lastName = last;
    info->company = company;
    info->destination = destination;
  }
};

void SetStatus(PrintPlugParams* record, std::string_view text) {
  if (record->statusText && text == record->statusText) return;
  // Copied before the old line is freed, because the text may be part of that line.
  auto* copy = static_cast<char*>(Pmalloc(long(text.size()) + 1));
  if (!copy) return;  // the old line stays: it is only shown
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  Pfree(record->statusText);
  record->statusText = copy;
}

}  // namespace plugin_params

using namespace plugin_params;

std::string PrinterPlugBlock::Name() const {
  return std::string(reinterpret_cast<const char*>(spec.name + 1), spec.name[0]);
}

void PrinterPlugBlock::SetName(std::string_view text) {
  const std::string_view cut = plat::Utf8Cut(text, kNameBytes);
  spec.name[0] = static_cast<unsigned char>(cut.size());
  std::memcpy(spec.name + 1, cut.data(), cut.size());
}

PlugFileSpec ToPlugFileSpec(const plat::FSSpec& spec) {
  PlugFileSpec out{};
  out.vRefNum = spec.vRefNum;
  out.parID = spec.parID;
  const std::string_view cut = plat::Utf8Cut(plat::PStringView(spec.name), PlugFileSpec::kNameBytes);
  out.name[0] = static_cast<unsigned char>(cut.size());
  std::memcpy(out.name + 1, cut.data(), cut.size());
  return out;
}

plat::FSSpec FromPlugFileSpec(const PlugFileSpec& spec) {
  plat::FSSpec out;
  out.vRefNum = spec.vRefNum;
  out.parID = spec.parID;
  // The length byte can say up to 255, but the field holds 63 bytes; the limit keeps the read
  // inside it.
  const std::size_t length = std::min<std::size_t>(spec.name[0], PlugFileSpec::kNameBytes);
  plat::SetPString(out.name, std::string_view(reinterpret_cast<const char*>(spec.name + 1), length));
  return out;
}

std::string DisplayName(std::string_view first, std::string_view last, std::string_view company) {
  if (!first.empty() && !last.empty()) return std::string(first) + " " + std::string(last);
  if (!first.empty()) return std::string(first);
  if (!last.empty()) return std::string(last);
  return std::string(company);
}

std::string PrintParamText(const PrintPlugParams* record, std::int32_t offset) {
  if (!record || !record->pool || offset <= 0 || offset >= record->poolLength) return {};
  const char* text = record->pool + offset;
  // A text without its zero is cut at the pool's end here, whereas GetPrintParamBufferField
  // answers an empty text for it.
  return std::string(text, ::strnlen(text, std::size_t(record->poolLength - offset)));
}

// For a fresh record or one already freed: the assignment drops the pool, array and status
// pointers without freeing them.
void InitPrintPlugParams(PrintPlugParams* record, std::int16_t mode, std::uint16_t* capabilities) {
  *record = PrintPlugParams{};
  record->version = kPrintPlugVersion;
  record->mode = mode;
  record->sender.addressType = kPlugAddressSender;
  record->progress = record->progressTotal = record->innerProgress = record->innerTotal = -1;
  record->capabilities = capabilities;
}

// Leaves the status text, and also the offsets in fields such as subject and body; those read as
// no text while the pool is null.
void FreePrintParamBuffers(PrintPlugParams* record) {
  Pfree(record->pool);
  record->pool = nullptr;
  record->poolLength = 0;
  Pfree(record->addresses);
  record->addresses = nullptr;
  record->addressCount = 0;
  Pfree(record->contents);
  record->contents = nullptr;
  record->contentCount = 0;
  for (std::int32_t i = 0; record->attachments && i < record->attachmentCount; ++i)
    plat::DisposeHandle(record->attachments[i].alias);
  Pfree(record->attachments);
  record->attachments = nullptr;
  record->attachmentCount = 0;
}

void FreePrintParamStatus(PrintPlugParams* record) {
  Pfree(record->statusText);
  record->statusText = nullptr;
}

extern "C" {

// The pointer answered lies inside the pool and holds until the next text is added or the buffers
// are freed. Offset 0 is the pool's leading zero byte, kept for no text.
const char* GetPrintParamBufferField(const PrintPlugParams* record, std::int32_t offset) {
  if (!record || !record->pool || offset <= 0 || offset >= record->poolLength) return kNoText;
  const char* text = record->pool + offset;
  // A text the pool does not end is not handed on.
  if (!std::memchr(text, '\0', std::size_t(record->poolLength - offset))) return kNoText;
  return text;
}

unsigned char HasPrintParamBufferField(const PrintPlugParams* record, std::int32_t offset) {
  return *GetPrintParamBufferField(record, offset) != '\0';
}

// The pool only grows: setting a field again stores the new text at the end, and the old one stays
// until FreePrintParamBuffers.
OSErr AddPrintParamBufferField(PrintPlugParams* record, std::int32_t* field, const char* text) {
  PoolGrowth pool(record);
  const std::int32_t offset = pool.Add(text);
  if (!pool.Prepare()) return plat::memFullErr;
  pool.Commit(record);
  // The field sits on the record's two-byte boundaries.
  std::memcpy(field, &offset, sizeof offset);
  return plat::noErr;
}

void EmptyPrintParamAddress(PrintPlugAddressInfo* info) { std::memset(info, 0, sizeof *info); }

// The array moves with each entry added, so a pointer to an earlier entry must be fetched again
// afterwards.
OSErr AddEmptyPrintParamAddress(PrintPlugParams* record) {
  PrintPlugAddressInfo* grown = Longer(record->addresses, record->addressCount);
  if (!grown) return plat::memFullErr;
  Pfree(record->addresses);
  record->addresses = grown;
  ++record->addressCount;
  return plat::noErr;
}

// `info` may be the record's sender or an entry of its address array, such as one from
// AddEmptyPrintParamAddress, since only the pool is replaced here.
OSErr AddPrintParamAddressFields(PrintPlugParams* record, PrintPlugAddressInfo* info, const char* complete,
                                 const char* first, const char* last, const char* company, const char* destination,
                                 std::uint8_t type) {
  PoolGrowth pool(record);
  AddressTexts texts;
  texts.Gather(pool, complete, first, last, company, destination);
  if (!pool.Prepare()) return plat::memFullErr;
  pool.Commit(record);
  texts.Fill(info, type);
  return plat::noErr;
}

OSErr AddPrintParamAddress(PrintPlugParams* record, const char* complete, const char* first, const char* last,
                           const char* company, const char* destination, std::uint8_t type) {
  PoolGrowth pool(record);
  AddressTexts texts;
  texts.Gather(pool, complete, first, last, company, destination);
  if (!pool.Prepare()) return plat::memFullErr;
  PrintPlugAddressInfo* grown = Longer(record->addresses, record->addressCount);
  if (!grown) return plat::memFullErr;
  pool.Commit(record);
  Pfree(record->addresses);
  record->addresses = grown;
  texts.Fill(&record->addresses[record->addressCount++], type);
  return plat::noErr;
}

void EmptyPrintParamContentInfo(PrintPlugContentInfo* info) { std::memset(info, 0, sizeof *info); }

OSErr AddEmptyPrintParamContentInfo(PrintPlugParams* record) {
  PrintPlugContentInfo* grown = Longer(record->contents, record->contentCount);
  if (!grown) return plat::memFullErr;
  Pfree(record->contents);
  record->contents = grown;
  ++record->contentCount;
  return plat::noErr;
}

OSErr AddPrintParamContentFields(PrintPlugParams* record, PrintPlugContentInfo* info, const char* text,
                                 const char* type, unsigned char alternative) {
  PoolGrowth pool(record);
  // Type before text, though the parameters come the other way round: in an empty pool "text/html"
  // gets offset 1 and the text offset 11.
  const std::int32_t typeOffset = pool.Add(type);
  const std::int32_t textOffset = pool.Add(text);
  if (!pool.Prepare()) return plat::memFullErr;
  pool.Commit(record);
  info->type = typeOffset;
  info->text = textOffset;
  info->alternative = alternative ? 1 : 0;
  return plat::noErr;
}

OSErr AddPrintParamContent(PrintPlugParams* record, const char* text, const char* type, unsigned char alternative) {
  PoolGrowth pool(record);
  const std::int32_t typeOffset = pool.Add(type);
  const std::int32_t textOffset = pool.Add(text);
  if (!pool.Prepare()) return plat::memFullErr;
  // Both new blocks must exist before either replaces an old one; otherwise a failure would leave
  // texts in the pool that no entry names.
  PrintPlugContentInfo* grown = Longer(record->contents, record->contentCount);
  if (!grown) return plat::memFullErr;
  pool.Commit(record);
  Pfree(record->contents);
  record->contents = grown;
  PrintPlugContentInfo& info = record->contents[record->contentCount++];
  info.type = typeOffset;
  info.text = textOffset;
  info.alternative = alternative ? 1 : 0;
  return plat::noErr;
}

// A null alias is accepted and gives an entry with headers alone; any other is duplicated, so the
// caller keeps its own handle.
OSErr AddPrintParamAttachment(PrintPlugParams* record, Handle alias, const char* headers) {
  Handle copy = nullptr;
  if (alias) {
    copy = plat::HandToHand(alias);
    if (!copy) return plat::memFullErr;
  }
  PoolGrowth pool(record);
  const std::int32_t headersOffset = pool.Add(headers);
  PrintPlugAttachment* grown = pool.Prepare() ? Longer(record->attachments, record->attachmentCount) : nullptr;
  if (!grown) {
    plat::DisposeHandle(copy);
    return plat::memFullErr;
  }
  pool.Commit(record);
  // Frees just the array: the longer one has taken over its alias handles.
  Pfree(record->attachments);
  record->attachments = grown;
  record->attachments[record->attachmentCount].alias = copy;
  record->attachments[record->attachmentCount].headers = headersOffset;
  ++record->attachmentCount;
  return plat::noErr;
}

void SetErrorPos(PrintPlugParams* record, const char* tag) {
  const std::string_view cut = plat::Utf8Cut(tag ? tag : "", PrintPlugParams::kErrorPositionBytes - 1);
  std::memset(record->errorPosition, 0, PrintPlugParams::kErrorPositionBytes);
  std::memcpy(record->errorPosition, cut.data(), cut.size());
}

// On an empty position, part 1 with "AB" gives two spaces, then AB, then a zero at index 4. Parts
// are written in rising order to build the whole, as each cuts off whatever followed it.
void SetErrorPosPart(PrintPlugParams* record, const char* twoChars, short part) {
  if (part < 0 || part > 3) {
    SetErrorPos(record, twoChars);
    return;
  }
  char* position = record->errorPosition;
  const std::size_t at = std::size_t(part) * 2;
  for (std::size_t i = 0; i < at; ++i)
    if (position[i] == '\0') position[i] = ' ';
  const char first = twoChars ? twoChars[0] : '\0';
  position[at] = first;
  if (part == 3) {
    position[7] = '\0';
    return;
  }
  // An empty or null text has no second byte to read, so both places become zero.
  position[at + 1] = first ? twoChars[1] : '\0';
  position[at + 2] = '\0';
}

void SetWaiterMessage(PrintPlugParams* record, const char* text) { SetStatus(record, text ? text : ""); }

void SetWaiterCountMessage(PrintPlugParams* record, short index, long n, long total) {
  const std::string line = plat::IndString(kPlugStatusLines, index);
  // Two 64-bit numbers take up to 20 characters each; with the space, the slash and the zero that
  // is 43 bytes.
  char counts[48];
  std::snprintf(counts, sizeof counts, " %ld/%ld", n, total);
  SetStatus(record, line + counts);
}

OSErr MakeAttachmentsFolder(PrintPlugParams* record) {
  const plat::FSSpec folder = FromPlugFileSpec(record->attachmentsFolder);
  plat::CatInfo info;
  // A folder already there counts as success, a file of that name as dupFNErr. A failed look-up of
  // whatever kind goes on to the creation, whose error is then the answer.
  if (plat::GetCatInfo(folder, &info) == plat::noErr) return info.isFolder ? plat::noErr : plat::dupFNErr;
  plat::SInt32 created = 0;
  return plat::FSpDirCreate(folder, &created);
}

}  // extern "C"

// Kept outside the C block because two overloads of one name cannot both have C linkage.
void SetWaiterMessage(PrintPlugParams* record, short listId, short index) {
  SetStatus(record, plat::IndString(listId, index));
}
