#include "app/PostPlugins.h"

#include <cstring>
#include <filesystem>

#include "app/CKeelixApp.h"
#include "framework/app/CIdleAlert.h"
#include "framework/core/Failures.h"
#include "framework/core/LogWindow.h"
#include "framework/core/PStrings.h"
#include "platform/files/Files.h"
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

void CallPostPlugIn(const plat::FSSpec& file, PostPlugParams* params, long command) {
  params->command = std::int32_t(command);
  const std::string name(plat::PStringView(file.name));
  std::filesystem::path description;
  plat::OSErr err = plat::FSSpecToPath(file, &description);
  plat::PluginCode code;
  std::string why;
  plat::PluginRefusal refusal = plat::PluginRefusal::kPluginAccepted;
  std::filesystem::path refused;
  if (err == plat::noErr) {
    // The description must still pass the check the listing made; the code
    // beside it is checked the same way as it is loaded.
    plat::PluginFile checked;
    err = plat::OpenPluginFile(description.parent_path(), name, &checked, &refusal);
    if (err != plat::noErr) refused = description;
  }
  if (err == plat::noErr) {
    const std::string codeName = plat::PluginCodeName(name);
    err = code.Load(description.parent_path(), codeName, kPostPlugInEntryName, &why, &refusal);
    if (err != plat::noErr) refused = description.parent_path() / codeName;
  }
  if (err != plat::noErr) {
    if (refusal != plat::PluginRefusal::kPluginAccepted && gKeelixApp)
      gKeelixApp->LogRefusedPlugin(refused, plat::PluginRefusalText(refusal));
    else if (!why.empty())
      LogWindowError(why);
    PlugInError(err, "App", name, command, false);
  }
  const std::string handedOver = params->PostCode();
  {
    const bool wasCalling = gCallingPlugin;
    gCallingPlugin = true;
    reinterpret_cast<PostPlugInEntry>(code.Function())(params);
    gCallingPlugin = wasCalling;
  }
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
