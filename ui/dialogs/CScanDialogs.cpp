/*
 * Puts real dialogs behind the questions the office-folder scans ask. InstallScanDialogs registers
 * one object, and the scans then call its methods, which run a dialog to its end and report
 * whether the user agreed.
 */
#include "ui/dialogs/CScanDialogs.h"

#include <memory>
#include <string>

#include "platform/dialogs/StandardFile.h"
#include "platform/text/Utf8.h"
#include "ui/dialogs/CDeleteFileDir.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/CWaitStatus.h"

bool CScanDialogs::DeleteSurplusCopies(CArray* copies, short listId, short index) {
  auto dir = std::make_unique<CDeleteFileDir>(copies);
  dir->SetMessage(listId, index);
  return dir->DoModalDialog(cmdOK) == cmdOK;
}

bool CScanDialogs::AskSaveFile(const char* prompt, StringPtr name, const plat::FSSpec* startFolder,
                               plat::FSSpec* chosen) {
  plat::NavDialogOptions options;
  if (prompt) options.message = prompt;
  options.savedFileName = std::string(plat::PStringView(name));
  if (startFolder) {
    options.vRefNum = startFolder->vRefNum;
    options.dirID = startFolder->parID;
  }
  plat::NavReplyRecord reply;
  // Cancel, an error and an empty selection all give false, with chosen and name left as they
  // were.
  if (plat::NavPutFile(options, FourCC("RTF "), &reply) != plat::noErr || !reply.validRecord ||
      reply.selection.empty())
    return false;
  *chosen = reply.selection.front();
  plat::SetPString(name, plat::PStringView(chosen->name));
  return true;
}

void InstallScanDialogs() {
  // Static because its address is handed over and must outlive this call.
  static CScanDialogs dialogs;
  SetOfficeScanDialogs(&dialogs);
}
