#pragma once
// The post-code look-up plug-in: the record the program and the plug-in
// share, and one call of the plug-in's code. The record never leaves the
// process, so its numbers are in the processor's order; its layout is the
// plug-in's interface and is documented in platform/resources/FORMATS.md.
//
// A plug-in is code run inside the program: it is called only when its
// description and its code file pass the plug-in check, its code is loaded
// from the checked descriptor, and what it answers is read bounded (each
// text at most its field's width, up to its first zero byte) and refused
// whole when a text is not UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/Toolbox.h"
#include "platform/types.h"

#pragma pack(push, 2)
struct PostPlugParams {
  static constexpr std::size_t kErrorPositionBytes = 8;
  static constexpr std::size_t kPostCodeBytes = 20;
  static constexpr std::size_t kAnswerBytes = 50;
  static constexpr int kAnswers = 5;
  // The longest post code handed over, so that its terminator fits.
  static constexpr std::size_t kPostCodeMax = kPostCodeBytes - 1;
  // The answers, in order.
  enum Answer { kLine1 = 0, kLine2 = 1, kTown = 2, kRegion = 3, kDiallingPrefix = 4 };

  std::int16_t version;
  std::int32_t command;
  std::int32_t result;
  char errorPosition[kErrorPositionBytes];
  char postCode[kPostCodeBytes];
  char answers[kAnswers][kAnswerBytes];

  // The texts as the plug-in left them, read up to the first zero byte or
  // the field's width, whichever comes first.
  std::string PostCode() const;
  std::string AnswerText(Answer which) const;
  std::string ErrorPosition() const;
  // Writes `text` cut on a character boundary to leave room for the
  // terminator.
  void SetPostCode(std::string_view text);
};
#pragma pack(pop)

static_assert(sizeof(PostPlugParams) == 288);
static_assert(offsetof(PostPlugParams, command) == 2);
static_assert(offsetof(PostPlugParams, result) == 6);
static_assert(offsetof(PostPlugParams, errorPosition) == 10);
static_assert(offsetof(PostPlugParams, postCode) == 18);
static_assert(offsetof(PostPlugParams, answers) == 38);

// The plug-in's entry: it receives the record's address.
extern "C" {
using PostPlugInEntry = void (*)(PostPlugParams* params);
}
constexpr const char* kPostPlugInEntryName = "PostPlugInMain";

// The version 2 and every other field emptied, before each look-up.
void InitPostPlugInParams(PostPlugParams* params);

// The record of a handheld exchange. The contact text is a handle the
// program makes and disposes of; a plug-in may change it in place or put
// another there, through the handle calls below, which the program exports
// by name for plug-in code (app/PluginExports.list).
#pragma pack(push, 2)
struct HHPlugParams {
  static constexpr std::size_t kErrorPositionBytes = 8;
  // Command bits, added together.
  static constexpr std::int32_t kSendToHandheld = 1;
  static constexpr std::int32_t kTakeFromHandheld = 2;

  std::int16_t version;
  std::int32_t command;
  std::int32_t result;
  char errorPosition[kErrorPositionBytes];
  Handle lines;

  std::string ErrorPosition() const;
};
#pragma pack(pop)

static_assert(sizeof(HHPlugParams) == 26);
static_assert(offsetof(HHPlugParams, command) == 2);
static_assert(offsetof(HHPlugParams, result) == 6);
static_assert(offsetof(HHPlugParams, errorPosition) == 10);
static_assert(offsetof(HHPlugParams, lines) == 18);

extern "C" {
using HandheldPlugInEntry = void (*)(HHPlugParams* params);

// The handle calls plug-in code makes on the contact text: each answers
// as the program's own (null, or no change, when memory is short).
Handle PlugNewHandle(long size);
long PlugGetHandleSize(Handle h);
// 0, or -108 with the handle left as it was.
short PlugSetHandleSize(Handle h, long size);
void PlugDisposeHandle(Handle h);
}
constexpr const char* kHandheldPlugInEntryName = "HandheldPlugInMain";

// The version 2 and every other field emptied; the lines handle is only
// forgotten, never disposed of.
void InitHandheldPlugInParams(HHPlugParams* params);

// Result codes.
constexpr std::int32_t kPostCodeNotFound = 101;
// The program's own reasons for a failed plug-in call (entries of string
// list 2311 by their low word).
constexpr long kPlugInUnknownCommand = 0x40000002;
constexpr long kPlugInQuietFailure = 0x40000003;
constexpr long kPlugInBadAnswer = 0x40000006;

// Runs one call of the post-code plug-in described by `file` (an entry of
// the application's postcode list): the command is stored in the record,
// the description and the code beside it ("Zip.pspg", "Zip.so") are
// checked, the code's PostPlugInMain is called with the record and the
// code is unloaded again. Returns normally only when the plug-in answered
// result 0 with texts that are all UTF-8. Result 101 tells the user the
// post code was not found (2310/9) and ends as the silent cancel; a file
// that cannot be loaded, another result or an answer that is not UTF-8
// goes through PlugInError. A refused file is also named once in the
// error log.
void CallPostPlugIn(const plat::FSSpec& file, PostPlugParams* params, long command);

// Runs one call of the handheld plug-in described by `file` (an entry of
// the application's handheld list) as CallPostPlugIn does, entering its
// HandheldPlugInMain. Returns normally only when the plug-in answered
// result 0 and the contact text it left (read up to its first zero byte,
// within its handle's size) is UTF-8; text that is not is disposed of, the
// lines emptied, and reported through PlugInError naming the plug-in.
void CallHandheldPlugIn(const plat::FSSpec& file, HHPlugParams* params, long command);

// Reports a failed plug-in call (2310/8 for an unknown command, nothing for
// kPlugInQuietFailure, else 2310/1 with the reason) and always ends with the
// silent cancel. Shown from the main loop, or only written to the error log
// when `quiet`.
[[noreturn]] void PlugInError(long code, std::string_view errorPosition, std::string_view pluginName, long command,
                              bool quiet);
