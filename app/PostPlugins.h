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

// Reports a failed plug-in call (2310/8 for an unknown command, nothing for
// kPlugInQuietFailure, else 2310/1 with the reason) and always ends with the
// silent cancel. Shown from the main loop, or only written to the error log
// when `quiet`.
[[noreturn]] void PlugInError(long code, std::string_view errorPosition, std::string_view pluginName, long command,
                              bool quiet);
