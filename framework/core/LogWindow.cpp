#include "framework/core/LogWindow.h"

#include <ctime>
#include <fstream>
#include <mutex>

#include "framework/app/CApplication.h"
#include "framework/core/CException.h"
#include "framework/core/SysLog.h"
#include "framework/core/ThreadSafe.h"
#include "platform/files/UserFolders.h"
#include "platform/resources/Resources.h"
#include "platform/text/Utf8.h"

namespace {

constexpr std::size_t kMaxEntry = 255;
constexpr int kUnderscores = 39;
constexpr char kWindowNewline = '\r';

LogWindowSink* gSink = nullptr;
// Console and file writes from threads that cannot defer to the main one.
std::mutex gFileLock;

std::string TimeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%H:%M:%S", &local);
  return buf;
}

// The console line and the file; a file that cannot be written costs the
// file copy only.
void WriteOutside(std::string_view entry) {
  std::lock_guard lock(gFileLock);
  SysLog(std::string(entry).c_str());
  const std::filesystem::path file = ErrorLogFile();
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::app | std::ios::binary);
  if (out) out << entry << LogTrailer('\n');
}

void Append(std::string_view entry) {
  try {
    LogWindow_Init();
    if (gSink) return gSink->Append(entry, LogTrailer(kWindowNewline));
  } catch (const CException&) {
    // A window that cannot be made or written must not cost the entry.
  }
  WriteOutside(entry);
}

}  // namespace

void SetLogWindowSink(LogWindowSink* sink) { gSink = sink; }

void LogWindow_Init() {
  if (!gSink && gApplication) gApplication->MakeLogWindow();
  if (gSink) gSink->Open();
}

std::string LogTrailer(char newline) {
  return std::string(1, newline) + std::string(kUnderscores, '_') + newline + TimeOfDay() + newline;
}

std::filesystem::path ErrorLogFile() { return plat::UserStateFolder() / "errors.log"; }

void LogWindowError(std::string_view text) {
  text = plat::Utf8Cut(text, kMaxEntry);
  if (OnMainThread()) return Append(text);
  if (gApplication) {
    gApplication->AssignIdleChore(new CLogWindowChore(text));
    return;
  }
  // No loop to hand the entry to: it goes where it can be written from here.
  WriteOutside(text);
}

void LogWindowError(ConstStringPtr text) { LogWindowError(plat::PStringView(text)); }

void LogWindowErrorString(short listId, short index) {
  std::string text;
  plat::GetIndString(text, listId, index);
  LogWindowError(std::string_view(text));
}

CLogWindowChore::CLogWindowChore(std::string_view entry) { plat::SetPString(text, plat::Utf8Cut(entry, kMaxEntry)); }

void CLogWindowChore::Perform(long*) {
  if (gApplication) gApplication->CancelIdleChore(this);
  // Gone before the entry is written: a failing window does not bring the
  // entry back at every idle turn.
  const std::string entry(plat::PStringView(text));
  delete this;
  Append(entry);
}
