#include "app/PostPlugins.h"

#include <cstring>
#include <filesystem>

#include "app/CKeelixApp.h"
#include "framework/app/CIdleAlert.h"
#include "framework/core/Failures.h"
#include "framework/core/LogWindow.h"
#include "framework/core/PStrings.h"
#include "platform/files/Files.h"
#include "platform/memory/Memory.h"
#include "platform/plugins/PluginCode.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/text/ErrorText.h"

namespace post_plugins {

constexpr short kPlugInMessages = 2310;
constexpr short kPlugInFailed = 1;
constexpr short kPlugInUnknownCommandText = 8;
constexpr short kPostCodeNotFoundText = 9;
constexpr short kPlugInReasons = 2311;

std::string Bounded(const char* field, std::size_t width) { return std::string(field, ::strnlen(field, width)); }

bool IsUtf8(const std::string& text) { return plat::MakeValidUtf8(text) == text; }

// Whether every text of the answer is UTF-8; what the card receives is
// only ever these texts.
bool AnswerIsText(const PostPlugParams& params) {
  if (!IsUtf8(params.PostCode())) return false;
  for (int i = 0; i < PostPlugParams::kAnswers; ++i)
    if (!IsUtf8(params.AnswerText(PostPlugParams::Answer(i)))) return false;
  return true;
}

}  // namespace post_plugins

using namespace post_plugins;

std::string PostPlugParams::PostCode() const { return Bounded(postCode, kPostCodeBytes); }

std::string PostPlugParams::AnswerText(Answer which) const { return Bounded(answers[which], kAnswerBytes); }

std::string PostPlugParams::ErrorPosition() const { return Bounded(errorPosition, kErrorPositionBytes); }

void PostPlugParams::SetPostCode(std::string_view text) {
  const std::string_view cut = plat::Utf8Cut(text, kPostCodeMax);
  std::memset(postCode, 0, kPostCodeBytes);
  std::memcpy(postCode, cut.data(), cut.size());
}

void InitPostPlugInParams(PostPlugParams* params) {
  params->version = 2;
  params->command = 0;
  params->result = 0;
  params->errorPosition[0] = 0;
  params->postCode[0] = 0;
  for (auto& answer : params->answers) answer[0] = 0;
}

void PlugInError(long code, std::string_view errorPosition, std::string_view pluginName, long command, bool quiet) {
  // The program is its own front process: there is no other to bring it
  // in front of.
  std::string message;
  if (code == kPlugInUnknownCommand) {
    message = plat::IndString(kPlugInMessages, kPlugInUnknownCommandText);
    message = ReplaceParam(message, pluginName, 0);
    message = ReplaceParam(message, std::to_string(command), 1);
  } else if (code != kPlugInQuietFailure) {
    message = plat::IndString(kPlugInMessages, kPlugInFailed);
    message = ReplaceParam(message, pluginName, 0);
    message = ReplaceParam(message, errorPosition, 1);
    if ((code & 0xFFFF0000L) == 0x40000000L) {
      const long reason = code & 0xFFFF;
      std::string line = plat::IndString(kGeneralAlertsList, kErrorExplanation);
      line = ReplaceParam(line, std::to_string(reason), 0);
      line = ReplaceParam(line, "", 1);
      message += "\r" + line;
      message = ReplaceParam(message, plat::IndString(kPlugInReasons, short(reason)), 2);
    } else {
      FillStringWithError(&message, short(code), 0);
      message = ReplaceParam(message, "", 2);
    }
    message = ReplaceParam(message, std::to_string(command), 3);
  }
  if (!message.empty()) {
    message = plat::MakeValidUtf8(message);
    if (quiet) LogWindowError(message);
    else new CIdleAlert(message.c_str());  // assigns itself and goes once shown
  }
  Failure(kFailCancelled, 0);
}

namespace post_plugins {

// Loads the code of the plug-in `file` describes and finds `entry` in it:
// both files must still pass the check the listing made, the code is
// loaded from the descriptor that check opened. Any failure is reported
// naming the plug-in (a refused file also once in the error log) and ends
// as the silent cancel.
void LoadPlugInCode(const plat::FSSpec& file, const char* entry, long command, plat::PluginCode* code) {
  const std::string name(plat::PStringView(file.name));
  std::filesystem::path description;
  plat::OSErr err = plat::FSSpecToPath(file, &description);
  std::string why;
  plat::PluginRefusal refusal = plat::PluginRefusal::kPluginAccepted;
  std::filesystem::path refused;
  if (err == plat::noErr) {
    plat::PluginFile checked;
    err = plat::OpenPluginFile(description.parent_path(), name, &checked, &refusal);
    if (err != plat::noErr) refused = description;
  }
  if (err == plat::noErr) {
    const std::string codeName = plat::PluginCodeName(name);
    err = code->Load(description.parent_path(), codeName, entry, &why, &refusal);
    if (err != plat::noErr) refused = description.parent_path() / codeName;
  }
  if (err == plat::noErr) return;
  if (refusal != plat::PluginRefusal::kPluginAccepted && gKeelixApp)
    gKeelixApp->LogRefusedPlugin(refused, plat::PluginRefusalText(refusal));
  else if (!why.empty())
    LogWindowError(why);
  PlugInError(err, "App", name, command, false);
}

// Enters the plug-in with its record, marked as a plug-in call for as long
// as it runs.
template <typename Record>
void Enter(plat::PluginCode& code, Record* params) {
  const bool wasCalling = gCallingPlugin;
  gCallingPlugin = true;
  reinterpret_cast<void (*)(Record*)>(code.Function())(params);
  gCallingPlugin = wasCalling;
}

}  // namespace post_plugins

void CallPostPlugIn(const plat::FSSpec& file, PostPlugParams* params, long command) {
  params->command = std::int32_t(command);
  const std::string name(plat::PStringView(file.name));
  plat::PluginCode code;
  LoadPlugInCode(file, kPostPlugInEntryName, command, &code);
  const std::string handedOver = params->PostCode();
  Enter(code, params);
  code.Unload();

  if (params->result == kPostCodeNotFound) {
    std::string message = plat::IndString(kPlugInMessages, kPostCodeNotFoundText);
    // The post code as it was handed over: the plug-in's copy is not read
    // for a failure.
    message = ReplaceParam(message, handedOver, 0);
    message = ReplaceParam(message, name, 1);
    Str255 text;
    plat::SetPString(text, plat::MakeValidUtf8(message));
    AlertDialog(text);
    Failure(kFailCancelled, 0);
  }
  if (params->result != 0)
    PlugInError(params->result, plat::MakeValidUtf8(params->ErrorPosition()), name, command, false);
  if (!AnswerIsText(*params)) PlugInError(kPlugInBadAnswer, "Answer", name, command, false);
}

std::string HHPlugParams::ErrorPosition() const { return Bounded(errorPosition, kErrorPositionBytes); }

void InitHandheldPlugInParams(HHPlugParams* params) {
  params->version = 2;
  params->command = 0;
  params->result = 0;
  std::memset(params->errorPosition, 0, sizeof params->errorPosition);
  params->lines = nullptr;
}

void CallHandheldPlugIn(const plat::FSSpec& file, HHPlugParams* params, long command) {
  params->command = std::int32_t(command);
  const std::string name(plat::PStringView(file.name));
  {
    plat::PluginCode code;
    LoadPlugInCode(file, kHandheldPlugInEntryName, command, &code);
    Enter(code, params);
  }
  if (params->result != 0)
    PlugInError(params->result, plat::MakeValidUtf8(params->ErrorPosition()), name, command, false);
  Handle lines = params->lines;
  if (lines == nullptr) return;
  // Read no further than the handle holds, whatever the plug-in wrote.
  const long size = plat::GetHandleSize(lines);
  const std::string text(*lines, ::strnlen(*lines, std::size_t(size)));
  if (IsUtf8(text)) return;
  plat::DisposeHandle(lines);
  params->lines = nullptr;
  PlugInError(kPlugInBadAnswer, "Answer", name, command, false);
}

Handle PlugNewHandle(long size) { return plat::NewHandle(size); }

long PlugGetHandleSize(Handle h) { return h ? long(plat::GetHandleSize(h)) : 0; }

short PlugSetHandleSize(Handle h, long size) {
  if (!h) return plat::nilHandleErr;
  plat::SetHandleSize(h, size);
  return plat::MemError();
}

void PlugDisposeHandle(Handle h) { plat::DisposeHandle(h); }
