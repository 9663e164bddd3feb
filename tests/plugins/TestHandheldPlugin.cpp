// A handheld plug-in as an outside author would write one, from the
// record's documented layout and the program's exported handle calls: it
// hands back "command N", a return and the lines it was sent, and on
// request fails or answers with text that is not UTF-8.

#include <cstdint>
#include <cstring>
#include <string>

extern "C" {
// The program's handle calls (resolved in the program when loaded).
char** PlugNewHandle(long size);
long PlugGetHandleSize(char** h);
short PlugSetHandleSize(char** h, long size);
void PlugDisposeHandle(char** h);
}

namespace {

// The record's layout (platform/resources/FORMATS.md).
constexpr std::size_t kCommand = 2;
constexpr std::size_t kResult = 6;
constexpr std::size_t kErrorPosition = 10;
constexpr std::size_t kLines = 18;
constexpr std::int32_t kTakeFromHandheld = 2;

void Put32(unsigned char* record, std::size_t at, std::int32_t value) { std::memcpy(record + at, &value, 4); }

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

}  // namespace

extern "C" __attribute__((visibility("default"))) void HandheldPlugInMain(void* params) {
  auto* record = static_cast<unsigned char*>(params);
  std::int32_t command = 0;
  std::memcpy(&command, record + kCommand, 4);
  char** lines = nullptr;
  std::memcpy(&lines, record + kLines, sizeof lines);
  std::string sent;
  if (lines) sent.assign(*lines, ::strnlen(*lines, std::size_t(PlugGetHandleSize(lines))));

  if (StartsWith(sent, "FAIL")) {
    Put32(record, kResult, 0x40000005);
    std::memcpy(record + kErrorPosition, "Sync", 5);
    return;
  }
  const std::string answer =
      StartsWith(sent, "NOTUTF8") ? std::string("Ann\t\xC3(\r") : "command " + std::to_string(command) + "\r" + sent;
  if ((command & kTakeFromHandheld) || !lines) {
    // Contacts read back arrive in a handle of the plug-in's own making.
    char** back = PlugNewHandle(long(answer.size() + 1));
    if (!back) {
      Put32(record, kResult, -108);
      return;
    }
    std::memcpy(*back, answer.c_str(), answer.size() + 1);
    if (lines) PlugDisposeHandle(lines);
    std::memcpy(record + kLines, &back, sizeof back);
  } else {
    if (PlugSetHandleSize(lines, long(answer.size() + 1)) != 0) {
      Put32(record, kResult, -108);
      return;
    }
    std::memcpy(*lines, answer.c_str(), answer.size() + 1);
  }
  Put32(record, kResult, 0);
}
