// The properties file's change log: logging through the document, the
// administrator's archive list kept at idle and written out to files, and
// the choice of a log to view.

#include <memory>

#include "framework/app/CSwitchboard.h"
#include "framework/core/Failures.h"
#include "framework/windows/CWindow.h"
#include "framework/views/CScrollPane.h"
#include "platform/clock/Ticks.h"
#include "documents/office/CLogArchivePanes.h"
#include "documents/office/CLogList.h"
#include "documents/office/CPropsDoc.h"
#include "ui/dialogs/CDialog.h"

namespace {

constexpr plat::UInt32 kIdleBeforeArchiving = 3600;  // a minute without the user
constexpr short kArchivesTitle = 68;                 // STR# 2006

}  // namespace

CChangeLog* CPropsDoc::GetChangeLog() {
  if (!changeLog) changeLog = std::make_unique<CChangeLog>(this);
  return changeLog.get();
}

void CPropsDoc::AddLogChange(const LogChange* change, CBaseDoc* changed, unsigned char kind, const char* text1,
                             const char* text2) {
  GetChangeLog()->AddLogChange(change, changed, kind, text1, text2);
}

void CPropsDoc::AddLogRecord(CLogRecord* record, CLogList** cache) { GetChangeLog()->AddLogRecord(record, cache); }

void CPropsDoc::SetSuspendLogging(unsigned char on) { GetChangeLog()->SetSuspendLogging(on != 0); }

void CPropsDoc::DumpLogArchiveToFiles() { GetChangeLog()->DumpLogArchiveToFiles(); }

void CPropsDoc::DoIdle() {
  if (!GetFile()) return;  // nothing to read before the file is open
  if (IsAdministrator()) {
    CChangeLog* log = GetChangeLog();
    if (!log->GetArchiveList()) {
      log->LoadArchiveList();
      // Archives other users make from now on join the list as they are
      // taken in from the file's history.
      RegisterObjsList(log->GetArchiveList(), kTagLogList, true);
    } else if (plat::TickCount() - gLastUserActionTicks > kIdleBeforeArchiving) {
      log->DumpLogArchiveToFiles();
    }
  }
  if (MailDelivery* delivery = GetMailDelivery()) DeliverMail(delivery);
}

void CPropsDoc::ShowLogArchives() {
  DumpLogArchiveToFiles();
  auto dialog = std::make_unique<CChooseDir>(kArchivesTitle, short(0), true, nullptr);
  auto* scroll = dynamic_cast<CScrollPane*>(dialog->GetScrollingField());
  FailNIL(scroll);
  new CChooseLogFile(scroll, dialog.get(), this, CChangeLog::LogArchiveFolder());
  dialog->DoModalDialog(cmdOK);
  if (CWindow* window = dialog->GetWindow()) window->Hide();
}
