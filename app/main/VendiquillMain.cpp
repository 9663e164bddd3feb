#include "app/main/VendiquillMain.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "app/main/CQuoteApp.h"
#include "framework/core/CError.h"
#include "framework/core/CException.h"
#include "platform/appleevents/AEManager.h"
#include "platform/dialogs/RunAnswers.h"
#include "platform/dialogs/Alerts.h"
#include "platform/draw/Screen.h"
#include "platform/events/Events.h"
#include "platform/events/Termination.h"
#include "platform/files/Files.h"
#include "platform/resources/Resources.h"

namespace {

// An answers file that cannot be read or understood, as a wrong command line.
constexpr int kExitBadAnswers = 2;

// Idle turns a settling run waits through before it looks at the screen.
constexpr int kSettleTurns = 3;

// Lets start-up and the first idle turns run without waiting, then writes
// the screen, prints where, and quits as the user would.
class SettleChore : public CChore {
 public:
  SettleChore(std::filesystem::path file, bool* failed) : file(std::move(file)), failed(failed) {}
  void Perform(long* sleep) override {
    *sleep = 0;
    if (++turns < kSettleTurns || done) return;
    done = true;
    if (plat::SaveScreenPNG(file) != plat::noErr) {
      std::fprintf(stderr, "vendiquill: the screen could not be written to %s\n", file.c_str());
      *failed = true;
    } else {
      std::printf("%s\n", file.c_str());
      std::fflush(stdout);
    }
    gApplication->DoCommand(cmdQuit);
  }

 private:
  std::filesystem::path file;
  bool* failed;
  int turns = 0;
  bool done = false;
};

}  // namespace

std::vector<std::filesystem::path> CheckLaunchFiles(const std::vector<std::filesystem::path>& files,
                                                    std::vector<RefusedFile>* refused) {
  namespace fs = std::filesystem;
  std::vector<fs::path> accepted;
  for (const fs::path& path : files) {
    const std::string quoted = "\u201C" + path.string() + "\u201D";
    std::string reason;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    plat::FSSpec spec;
    if (path.empty() || status.type() == fs::file_type::not_found) {
      reason = quoted + " could not be found.";
    } else if (ec) {
      // Most often a folder on the way that may not be entered.
      reason = quoted + " could not be reached: " + ec.message() + ".";
    } else if (status.type() == fs::file_type::directory) {
      reason = quoted + " is a folder, not a file.";
    } else if (status.type() != fs::file_type::regular) {
      reason = quoted + " is not a file that can be opened.";
    } else if (::access(path.c_str(), R_OK) != 0) {
      reason = quoted + " could not be read: you have no permission to read it.";
    } else if (const plat::OSErr err = plat::PathToFSSpec(path, &spec); err != plat::noErr) {
      reason = quoted + " has a name the program cannot use (error " + std::to_string(err) + ").";
    }
    if (reason.empty()) {
      accepted.push_back(path);
    } else if (refused) {
      refused->push_back({path, std::move(reason)});
    }
  }
  return accepted;
}

plat::OSErr PostOpenDocuments(const std::vector<std::filesystem::path>& files, std::vector<UnnamedFile>* unnamed) {
  using namespace plat;
  AEDescList list;
  if (OSErr err = AECreateList(nullptr, 0, false, &list)) return err;
  long named = 0;
  OSErr err = noErr;
  for (const std::filesystem::path& path : files) {
    FSSpec spec;
    // A file that does not exist still gets a specification (fnfErr): the
    // open reports it, as it would a file deleted after it was chosen.
    const OSErr made = PathToFSSpec(path, &spec);
    if (made != noErr && made != fnfErr) {
      if (unnamed) unnamed->push_back({path, made});
      continue;
    }
    if ((err = AEPutPtr(&list, 0, typeFSS, &spec, sizeof spec)) != noErr) break;
    ++named;
  }
  if (err == noErr && named > 0) {
    AppleEvent event;
    err = AECreateAppleEvent(kAERequiredSuite, FourCC("odoc"), &CApplication::selfPsnDesc, kAutoGenerateReturnID,
                             kAnyTransactionID, &event);
    if (err == noErr) {
      err = AEPutParamDesc(&event, keyDirectObject, &list);
      if (err == noErr) err = AEPostToSelf(&event);
      AEDisposeDesc(&event);
    }
  }
  AEDisposeDesc(&list);
  return err;
}

int VendiquillMain(const RunOptions& options) {
  std::string message;
  if (plat::LoadResourceFolder(plat::ApplicationResourceFolder(), &message) != plat::noErr) {
    std::fprintf(stderr, "vendiquill: the application's resources are damaged: %s\n", message.c_str());
    return 1;
  }
  plat::StartHost(options.host);
  // A display that did not answer leaves the run headless: nobody can
  // answer its questions either, so each takes its answer from the file
  // VENDIQUILL_ANSWERS names, or its default.
  if (!options.host.headless && options.settleIfHeadless && plat::HostIsHeadless()) {
    std::string error;
    if (!plat::InstallRunAnswersFromEnvironment(&error)) {
      std::fprintf(stderr, "vendiquill: VENDIQUILL_ANSWERS: %s\n", error.c_str());
      plat::StopHost();
      return kExitBadAnswers;
    }
  }
  plat::DrawEmptyMenuBar();

  // From here a SIGTERM ends the program through its own loop, saving what
  // has a file; until the watch goes, after the last save, it cannot cut a
  // save short.
  plat::TerminationWatch termination;
  int status = 0;
  bool settleFailed = false;
  bool fileRefused = false;
  {
    auto app = std::make_unique<CQuoteApp>();
    std::unique_ptr<SettleChore> settle;
    if (!options.homeFolder.empty()) app->SetHomeFolder(options.homeFolder);
    try {
      app->IQuoteApp();
      std::vector<RefusedFile> refused;
      const std::vector<std::filesystem::path> files = CheckLaunchFiles(options.files, &refused);
      for (const RefusedFile& file : refused) {
        // Without a window nobody sees an alert: standard error and the exit
        // status tell whoever started the program.
        if (plat::HostIsHeadless()) std::fprintf(stderr, "vendiquill: %s\n", file.reason.c_str());
        plat::ParamText(file.reason);
        plat::StopAlert(kPostAlertId);
      }
      if (!refused.empty()) fileRefused = true;
      std::vector<UnnamedFile> unnamed;
      if (plat::OSErr err = PostOpenDocuments(files, &unnamed)) app->ReportException(err, 0);
      for (const UnnamedFile& file : unnamed) app->ReportException(file.err, 0);
      if (options.settleAndQuit || (options.settleIfHeadless && plat::HostIsHeadless())) {
        settle = std::make_unique<SettleChore>(options.screenshot, &settleFailed);
        app->AssignIdleChore(settle.get());
      }
      app->Run();
      app->Exit();
    } catch (const CException& e) {
      // Start-up has shown its failure already; a user who cancelled (a
      // password dialog, say) asked for the program to end.
      if (!CQuoteApp::IsCancelCode(e.Code())) {
        std::fprintf(stderr, "vendiquill: the application could not start (error %d)\n", e.Code());
        status = kExitStartFailed;
      }
    }
    if (settle) app->CancelIdleChore(settle.get());
  }
  // Closing the windows on the way out posts their (de)activations; with
  // the loop ended nothing will ever take them.
  plat::FlushEvents();
  plat::StopHost();
  if (status == 0 && fileRefused) status = kExitFileRefused;
  return settleFailed ? 1 : status;
}
