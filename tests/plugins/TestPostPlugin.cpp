// A post-code plug-in as an outside author would write one, from the
// record's documented layout alone: it answers a few post codes, 101 for
// the others, and on request answers badly (an unterminated text, text
// that is not UTF-8, a failure of its own), so that the tests can see what
// the program does with each.

#include <cstdint>
#include <cstring>

namespace {

// The record's layout (platform/resources/FORMATS.md).
constexpr std::size_t kCommand = 2;
constexpr std::size_t kResult = 6;
constexpr std::size_t kErrorPosition = 10;
constexpr std::size_t kPostCode = 18;
constexpr std::size_t kPostCodeWidth = 20;
constexpr std::size_t kAnswers = 38;
constexpr std::size_t kAnswerWidth = 50;

struct Answer {
  const char* asked;
  const char* postCode;
  const char* line1;
  const char* line2;
  const char* town;
  const char* region;
  const char* prefix;
};

// Every look-up of a known code answers the post code "LS1 4AB".
constexpr Answer kKnown[] = {
    {"LS1 4AB", "LS1 4AB", "1 High Street", "", "Leeds", "West Yorkshire", "0113"},
    {"LS1 4AX", "LS1 4AB", "1 High Street", "", "Leeds", "", "0113"},
    {"LS6 3AA", "LS1 4AB", "1 High Street", "Headingley", "Leeds", "West Yorkshire", "0113"},
    // Found, but with nothing to put in the card.
    {"EMPTY", "", "1 High Street", "", "Leeds", "", "0113"},
};

void Put32(unsigned char* record, std::size_t at, std::int32_t value) { std::memcpy(record + at, &value, 4); }

void PutText(unsigned char* record, std::size_t at, std::size_t width, const char* text) {
  std::memset(record + at, 0, width);
  std::strncpy(reinterpret_cast<char*>(record + at), text, width - 1);
}

char* AnswerAt(unsigned char* record, int n) { return reinterpret_cast<char*>(record + kAnswers + std::size_t(n) * kAnswerWidth); }

bool Is(const char* asked, const char* code) { return std::strcmp(asked, code) == 0; }

}  // namespace

extern "C" __attribute__((visibility("default"))) void PostPlugInMain(void* params) {
  auto* record = static_cast<unsigned char*>(params);
  std::int32_t command = 0;
  std::memcpy(&command, record + kCommand, 4);
  char asked[kPostCodeWidth + 1] = {};
  std::memcpy(asked, record + kPostCode, kPostCodeWidth);
  if (command != 0) {
    Put32(record, kResult, 0x40000002);
    return;
  }
  for (const auto& a : kKnown) {
    if (!Is(asked, a.asked)) continue;
    PutText(record, kPostCode, kPostCodeWidth, a.postCode);
    const char* texts[] = {a.line1, a.line2, a.town, a.region, a.prefix};
    for (int n = 0; n < 5; ++n) PutText(record, kAnswers + std::size_t(n) * kAnswerWidth, kAnswerWidth, texts[n]);
    Put32(record, kResult, 0);
    return;
  }
  // Whatever it was handed, back as the first line, so a test reads what
  // arrived.
  if (std::strncmp(asked, "ECHO", 4) == 0) {
    PutText(record, kPostCode, kPostCodeWidth, "LS1 4AB");
    std::memcpy(AnswerAt(record, 0), asked, kPostCodeWidth);
    Put32(record, kResult, 0);
    return;
  }
  if (Is(asked, "NOTERM")) {
    PutText(record, kPostCode, kPostCodeWidth, "LS1 4AB");
    std::memset(AnswerAt(record, 0), 'A', kAnswerWidth);  // no terminator
    std::memset(AnswerAt(record, 1), 'B', kAnswerWidth);  // nor here
    PutText(record, kAnswers + 2 * kAnswerWidth, kAnswerWidth, "Leeds");
    Put32(record, kResult, 0);
    return;
  }
  if (Is(asked, "NOTUTF8")) {
    PutText(record, kPostCode, kPostCodeWidth, "LS1 4AB");
    PutText(record, kAnswers, kAnswerWidth, "1 High Street");
    PutText(record, kAnswers + 2 * kAnswerWidth, kAnswerWidth, "Le\xff\xfe" "eds");
    Put32(record, kResult, 0);
    return;
  }
  if (Is(asked, "FAIL")) {
    PutText(record, kErrorPosition, 8, "Lookup");
    Put32(record, kResult, 7);
    return;
  }
  Put32(record, kResult, 101);
}
