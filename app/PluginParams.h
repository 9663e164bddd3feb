#pragma once
// The record every output and mail plug-in is called with, the entries
// inside it, the block that registers a plug-in, and the C functions that
// the program and plug-in code fill and read the record with.
//
// The record never leaves the process: numbers are in the processor's
// order, texts are zero-terminated UTF-8 in a string pool the record owns,
// and every text field is an offset into that pool (0: no text). Plug-ins
// built with this declaration agree with the program byte for byte: the
// records are packed to 2 bytes, and the offsets below are this build's
// (pointers are 8 bytes; the entries without pointers keep the sizes older
// plug-ins were written against).
//
// The record never carries a password: plug-ins read an account's
// credentials themselves.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/Toolbox.h"
#include "platform/types.h"

struct PrintPlugParams;

// A plug-in's entry: it receives the record's address and returns nothing.
extern "C" {
typedef void (*PrintPlugEntry)(PrintPlugParams* params);
}

#pragma pack(push, 2)

// A file specification as the record carries it: the volume, the folder
// and a length-prefixed name of at most 63 bytes, which holds every
// registered name and every folder name the program makes.
struct PlugFileSpec {
  static constexpr std::size_t kNameBytes = 63;
  std::int16_t vRefNum = 0;
  std::int32_t parID = 0;
  unsigned char name[kNameBytes + 1] = {};
};

// One address: type 1 To, 2 Cc, 3 Bcc, 4 the sender; the rest are pool
// offsets.
struct PrintPlugAddressInfo {
  std::uint8_t addressType;
  std::uint8_t padding;
  std::int32_t complete;  // as the user sees it
  std::int32_t displayName;
  std::int32_t firstName;
  std::int32_t lastName;
  std::int32_t company;
  std::int32_t destination;  // the e-mail address, or a fax number for an output plug-in
};

// A content of its own, or another form of the body (`alternative` 1: it
// goes beside the body in a "multipart/alternative" part).
struct PrintPlugContentInfo {
  std::int32_t type;  // pool offset, e.g. "text/html"
  std::int32_t text;  // pool offset
  std::uint8_t alternative;
  std::uint8_t padding;
};

// An attachment: a copy of the file's alias, owned by the record, and the
// pool offset of its MIME header lines.
struct PrintPlugAttachment {
  Handle alias;
  std::int32_t headers;
};

// The registration of one plug-in: its file (for plug-ins built into the
// program: volume 0, folder 0 and the registered name), its four capability
// words (the registry's: a copy of a block points at the same words, which
// only the registry frees) and its entry.
struct PrinterPlugBlock {
  static constexpr std::size_t kNameBytes = PlugFileSpec::kNameBytes;

  PlugFileSpec spec;
  // The layout version (2), the command mask, the kind mask, option bits.
  std::uint16_t* capabilities = nullptr;
  PrintPlugEntry entry = nullptr;  // null when the plug-in has none

  std::uint16_t CommandMask() const { return capabilities ? capabilities[1] : 0; }
  std::uint16_t KindMask() const { return capabilities ? capabilities[2] : 0; }
  std::uint16_t OptionBits() const { return capabilities ? capabilities[3] : 0; }
  bool NamesPlugin() const { return spec.name[0] != 0; }
  void ClearName() { spec.name[0] = 0; }
  std::string Name() const;
  // Cut to 63 bytes on a character boundary.
  void SetName(std::string_view text);
};

struct PrintPlugParams {
  static constexpr std::size_t kErrorPositionBytes = 8;

  std::int16_t version;
  std::int32_t command;
  std::int32_t result;
  char errorPosition[kErrorPositionBytes];  // at most 7 bytes and a zero
  std::int16_t mode;                        // the kind of job, set by the caller
  std::uint8_t flags;                       // kPlugFlag…
  std::uint8_t padding1;
  std::int32_t request;  // from the plug-in to the program
  std::int32_t poolLength;
  char* pool;
  std::uint8_t wholeSource;  // 1: `headers` holds a received message's whole source
  std::uint8_t padding2;
  std::int32_t headers;
  std::int32_t subject;
  std::int32_t body;
  PrintPlugAddressInfo sender;
  std::int32_t addressCount;
  PrintPlugAddressInfo* addresses;
  std::int32_t attachmentCount;
  PrintPlugAttachment* attachments;
  std::int32_t folder;  // a received message's mail-store folder; 0 the in-box
  std::uint8_t actionBits;
  std::uint8_t padding3;
  std::int64_t sentDate;      // seconds since 1904; 0 not known
  std::int64_t receivedDate;  // 0: when the program files it
  std::int32_t contentCount;
  PrintPlugContentInfo* contents;
  std::int32_t accountID;
  std::int32_t answer;  // to a request, and the plug-in's to command 400
  std::uint8_t idSource;
  std::uint8_t padding4;
  std::int32_t externalID;  // pool offset
  char* statusText;         // the program's; set with SetWaiterMessage
  std::int16_t progress;
  std::int16_t progressTotal;
  std::int16_t innerProgress;
  std::int16_t innerTotal;
  void* privateData;  // the plug-in's own; the program never reads it
  std::uint16_t* capabilities;
  PlugFileSpec pluginFile;
  PlugFileSpec attachmentsFolder;
};

#pragma pack(pop)

// The records above keep two-byte boundaries, so a wider field may sit
// where no reference to it can: a comparison or std::max reads it through
// this copy.
template <typename T>
constexpr T FieldValue(T value) {
  return value;
}

static_assert(sizeof(PlugFileSpec) == 70);
static_assert(sizeof(PrintPlugAddressInfo) == 26);
static_assert(offsetof(PrintPlugAddressInfo, complete) == 2);
static_assert(offsetof(PrintPlugAddressInfo, displayName) == 6);
static_assert(offsetof(PrintPlugAddressInfo, firstName) == 10);
static_assert(offsetof(PrintPlugAddressInfo, lastName) == 14);
static_assert(offsetof(PrintPlugAddressInfo, company) == 18);
static_assert(offsetof(PrintPlugAddressInfo, destination) == 22);
static_assert(sizeof(PrintPlugContentInfo) == 10);
static_assert(offsetof(PrintPlugContentInfo, text) == 4);
static_assert(offsetof(PrintPlugContentInfo, alternative) == 8);
static_assert(sizeof(void*) == 8, "the offsets below are those of a 64-bit build");
static_assert(sizeof(PrintPlugAttachment) == 12);
static_assert(sizeof(PrinterPlugBlock) == 70 + 8 + 8);
static_assert(offsetof(PrinterPlugBlock, capabilities) == 70);
static_assert(offsetof(PrinterPlugBlock, entry) == 78);
static_assert(offsetof(PrintPlugParams, command) == 2);
static_assert(offsetof(PrintPlugParams, result) == 6);
static_assert(offsetof(PrintPlugParams, errorPosition) == 10);
static_assert(offsetof(PrintPlugParams, mode) == 18);
static_assert(offsetof(PrintPlugParams, flags) == 20);
static_assert(offsetof(PrintPlugParams, request) == 22);
static_assert(offsetof(PrintPlugParams, poolLength) == 26);
static_assert(offsetof(PrintPlugParams, pool) == 30);
static_assert(offsetof(PrintPlugParams, wholeSource) == 38);
static_assert(offsetof(PrintPlugParams, headers) == 40);
static_assert(offsetof(PrintPlugParams, subject) == 44);
static_assert(offsetof(PrintPlugParams, body) == 48);
static_assert(offsetof(PrintPlugParams, sender) == 52);
static_assert(offsetof(PrintPlugParams, addressCount) == 78);
static_assert(offsetof(PrintPlugParams, addresses) == 82);
static_assert(offsetof(PrintPlugParams, attachmentCount) == 90);
static_assert(offsetof(PrintPlugParams, attachments) == 94);
static_assert(offsetof(PrintPlugParams, folder) == 102);
static_assert(offsetof(PrintPlugParams, actionBits) == 106);
static_assert(offsetof(PrintPlugParams, sentDate) == 108);
static_assert(offsetof(PrintPlugParams, receivedDate) == 116);
static_assert(offsetof(PrintPlugParams, contentCount) == 124);
static_assert(offsetof(PrintPlugParams, contents) == 128);
static_assert(offsetof(PrintPlugParams, accountID) == 136);
static_assert(offsetof(PrintPlugParams, answer) == 140);
static_assert(offsetof(PrintPlugParams, idSource) == 144);
static_assert(offsetof(PrintPlugParams, externalID) == 146);
static_assert(offsetof(PrintPlugParams, statusText) == 150);
static_assert(offsetof(PrintPlugParams, progress) == 158);
static_assert(offsetof(PrintPlugParams, progressTotal) == 160);
static_assert(offsetof(PrintPlugParams, innerProgress) == 162);
static_assert(offsetof(PrintPlugParams, innerTotal) == 164);
static_assert(offsetof(PrintPlugParams, privateData) == 166);
static_assert(offsetof(PrintPlugParams, capabilities) == 174);
static_assert(offsetof(PrintPlugParams, pluginFile) == 182);
static_assert(offsetof(PrintPlugParams, attachmentsFolder) == 252);
static_assert(sizeof(PrintPlugParams) == 322);

// The record's version.
constexpr std::int16_t kPrintPlugVersion = 2;

// Kinds of job (the mode).
constexpr std::int16_t kPlugModePrint = 1;
constexpr std::int16_t kPlugModeMail = 2;
constexpr std::int16_t kPlugModeMergedText = 4;

// Flags.
constexpr std::uint8_t kPlugFlagAccountAttr1 = 1;  // the account has attribute 1
constexpr std::uint8_t kPlugFlagQuiet = 2;         // errors go to the log window, not an alert

// Address types.
constexpr std::uint8_t kPlugAddressTo = 1;
constexpr std::uint8_t kPlugAddressCc = 2;
constexpr std::uint8_t kPlugAddressBcc = 3;
constexpr std::uint8_t kPlugAddressSender = 4;

// Commands.
enum : std::int32_t {
  kPlugCmdOpenJob = 1,
  kPlugCmdDeliver = 2,  // a mail plug-in sends the message now
  kPlugCmdPagesBegin = 3,
  kPlugCmdPagesEnd = 4,
  kPlugCmdJobEnd = 5,
  kPlugCmdCloseJob = 6,
  kPlugCmdCheckBegin = 100,
  kPlugCmdCheckCollect = 101,  // repeated while the plug-in makes requests
  kPlugCmdCheckEnd = 102,
  kPlugCmdImportBegin = 200,
  kPlugCmdImport = 201,  // repeated while the plug-in makes requests
  kPlugCmdImportEnd = 202,
  kPlugCmdAfterCheck = 300,
  kPlugCmdIsAppRunning = 400,
};

// Requests a plug-in makes by returning with result 0 and the request set.
enum : std::int32_t {
  kPlugRequestNone = 0,
  kPlugRequestIsKnown = 1,       // answer 1 new, 2 known
  kPlugRequestFile = 2,          // file the message in the record
  kPlugRequestShouldDelete = 3,  // answer 7 delete, 8 keep
  kPlugRequestForgetBefore = 4,  // answer 0
};
enum : std::int32_t {
  kPlugAnswerNew = 1,
  kPlugAnswerKnown = 2,
  kPlugAnswerNotRunning = 5,
  kPlugAnswerRunning = 6,
  kPlugAnswerDelete = 7,
  kPlugAnswerKeep = 8,
};

// Results.
constexpr std::int32_t kPlugResultDone = 0;
constexpr std::int32_t kPlugResultUnknownRequest = 3;  // set by the program
constexpr std::int32_t kPlugResultBadVersion = 0x40000001;
constexpr std::int32_t kPlugResultNotHandled = 0x40000002;  // the program's preset
constexpr std::int32_t kPlugResultCancelled = 0x40000003;   // end silently
// A plug-in's own error n: its text is entry n of string list 2311.
constexpr std::int32_t kPlugResultErrorBase = 0x40000000;
constexpr bool IsPlugInError(long result) { return (result & ~0xFFFFL) == kPlugResultErrorBase; }
constexpr std::int32_t PlugInErrorNumber(long result) { return std::int32_t(result & 0xFFFF); }

// String lists.
constexpr short kPlugStatusLines = 4115;

// Converts between the record's file specifications and the platform's;
// a name longer than 63 bytes is cut on a character boundary.
PlugFileSpec ToPlugFileSpec(const plat::FSSpec& spec);
plat::FSSpec FromPlugFileSpec(const PlugFileSpec& spec);

// A text of the pool read to its zero or the pool's end, whichever comes
// first: what a plug-in left there is never read past the pool. "" for
// offset 0 or one outside the pool.
std::string PrintParamText(const PrintPlugParams* record, std::int32_t offset);

// The construction values: version 2, the mode, the sender's type 4, the
// four progress words -1, the capabilities given, everything else 0.
void InitPrintPlugParams(PrintPlugParams* record, std::int16_t mode, std::uint16_t* capabilities);
// Frees the pool, the address and content arrays, the attachments' alias
// copies and their array, and sets those fields and their counts to 0.
void FreePrintParamBuffers(PrintPlugParams* record);
// Frees the status text.
void FreePrintParamStatus(PrintPlugParams* record);

extern "C" {

// The text at the pool offset; "" for offset 0 or one the pool does not
// hold whole.
const char* GetPrintParamBufferField(const PrintPlugParams* record, std::int32_t offset);
// Whether that text is not empty.
unsigned char HasPrintParamBufferField(const PrintPlugParams* record, std::int32_t offset);

// The adding functions answer 0, or -108 when memory runs out, in which
// case the record is left as it was. A null or empty text is never stored:
// its field becomes 0.
OSErr AddPrintParamBufferField(PrintPlugParams* record, std::int32_t* field, const char* text);

void EmptyPrintParamAddress(PrintPlugAddressInfo* info);
OSErr AddEmptyPrintParamAddress(PrintPlugParams* record);
// Fills one entry: the type, the display name (see DisplayName), then the
// complete text, first and last name, company and destination, stored in
// that order.
OSErr AddPrintParamAddressFields(PrintPlugParams* record, PrintPlugAddressInfo* info, const char* complete,
                                 const char* first, const char* last, const char* company, const char* destination,
                                 std::uint8_t type);
// Appends an entry to the address array and fills it.
OSErr AddPrintParamAddress(PrintPlugParams* record, const char* complete, const char* first, const char* last,
                           const char* company, const char* destination, std::uint8_t type);

void EmptyPrintParamContentInfo(PrintPlugContentInfo* info);
OSErr AddEmptyPrintParamContentInfo(PrintPlugParams* record);
// Stores the type, then the text, and sets the flag.
OSErr AddPrintParamContentFields(PrintPlugParams* record, PrintPlugContentInfo* info, const char* text,
                                 const char* type, unsigned char alternative);
OSErr AddPrintParamContent(PrintPlugParams* record, const char* text, const char* type, unsigned char alternative);

// Appends an attachment holding a copy of the alias and the header lines.
OSErr AddPrintParamAttachment(PrintPlugParams* record, Handle alias, const char* headers);

// The error position: at most 7 bytes of the tag, cut on a character
// boundary.
void SetErrorPos(PrintPlugParams* record, const char* tag);
// A position in parts of two bytes: part 0, 1 or 2 writes the two at 2 ×
// part, every zero byte before them becomes a space and the position ends
// after them; part 3 writes only the first at 6; a higher part sets the
// whole position as SetErrorPos.
void SetErrorPosPart(PrintPlugParams* record, const char* twoChars, short part);

// Replaces the status line by a copy of the text; nothing happens when it
// is the same.
void SetWaiterMessage(PrintPlugParams* record, const char* text);
// "%s %d/%d": entry `index` of the status lines, n and total.
void SetWaiterCountMessage(PrintPlugParams* record, short index, long n, long total);

// Makes the folder the attachments-folder specification names unless it
// is there; 0 or the system's error.
OSErr MakeAttachmentsFolder(PrintPlugParams* record);

}  // extern "C"

// The status line from a string list.
void SetWaiterMessage(PrintPlugParams* record, short listId, short index);

// The display name of an address: first and last name with a space
// between; the one present alone; the company when neither is.
std::string DisplayName(std::string_view first, std::string_view last, std::string_view company);
