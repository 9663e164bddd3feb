#include "documents/shared/CCheckSharedFile.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "framework/app/CApplication.h"
#include "framework/core/CCollaborator.h"
#include "framework/core/CException.h"
#include "framework/core/LogWindow.h"
#include "framework/core/PStrings.h"
#include "platform/clock/Ticks.h"
#include "platform/resources/Resources.h"
#include "documents/shared/CMultiUserDoc.h"
#include "ui/dialogs/CProgressStatus.h"
#include "ui/dialogs/CWaitStatus.h"
#include "ui/dialogs/StandardDialogs.h"

CCheckSharedFile* gCheckChore = nullptr;

namespace {

CCustomerSummaryService* gSummaryService = nullptr;

constexpr short kSummaryMessage = 15;  // of the waiting messages (2010)
constexpr short kCancelCode = 18;
constexpr short kUserCanceledErr = -128;
constexpr short kFileGoneCode = 35;
constexpr short kFileNotFoundErr = -43;
// "The file ^0 is no longer there…" of the shared-file notices.
constexpr short kSharedNoticesList = 2147;
constexpr short kFileGoneMessage = 1;

bool SameSpec(const plat::FSSpec& a, const plat::FSSpec& b) {
  return a.vRefNum == b.vRefNum && a.parID == b.parID && std::memcmp(a.name, b.name, size_t(a.name[0]) + 1) == 0;
}

bool DocSpec(CMultiUserDoc* doc, plat::FSSpec* spec) {
  CFile* file = doc->GetFile();
  if (!file) return false;
  file->GetFSSpec(spec);
  return true;
}

// Tells the user that the file of a document with unsaved changes is gone:
// an alert, or a line in the error log for a document without alerts.
void TellFileGone(CMultiUserDoc* doc) {
  const std::string text = ReplaceParam(plat::IndString(kSharedNoticesList, kFileGoneMessage),
                                        static_cast<const char*>(doc->GetFileName()), 0);
  if (doc->GetAlerts()) {
    Str255 message;
    TCLctopstrncpy(message, text.c_str(), 255);
    AlertDialog(message);
  } else {
    LogWindowError(text);
  }
}

}  // namespace

// Depends on one document; its going takes the document's entry out.
class CCheckSharedFile::Watcher : public CCollaborator {
 public:
  Watcher(CCheckSharedFile* chore, CMultiUserDoc* document) : chore(chore), document(document) {
    DependUpon(document);
  }
  void RemoveProvider(CCollaborator* provider) override {
    CCollaborator::RemoveProvider(provider);
    if (provider == document && chore) chore->RemoveDoc(document);
  }
  CCheckSharedFile* chore;  // not owned
  CMultiUserDoc* document;  // not owned
};

CCustomerSummaryService* CustomerSummaryService() { return gSummaryService; }
void SetCustomerSummaryService(CCustomerSummaryService* service) { gSummaryService = service; }

CCheckSharedFile::CCheckSharedFile() { AssignToApplication(); }

void CCheckSharedFile::AssignToApplication() {
  if (!gApplication) return;
  ThreadLock(&gItsIdleChores);
  CChoreList* chores = gApplication->GetIdleChores();
  const bool assigned = chores && chores->Includes(this);
  ThreadUnlock(&gItsIdleChores);
  if (!assigned) gApplication->AssignIdleChore(this);
}

CCheckSharedFile::~CCheckSharedFile() {
  if (gApplication) gApplication->CancelIdleChore(this);
  if (gCheckChore == this) gCheckChore = nullptr;
}

void CCheckSharedFile::AddDoc(CMultiUserDoc* document) {
  documents.push_back(Entry{document, 0});
  watchers.push_back(std::make_unique<Watcher>(this, document));
}

void CCheckSharedFile::RemoveDoc(CMultiUserDoc* document) {
  const auto it = std::find_if(documents.begin(), documents.end(), [&](const Entry& e) { return e.document == document; });
  if (it == documents.end()) return;
  // The cursor keeps pointing at the entry checked last, or just before
  // the place of one taken out.
  const long position = long(it - documents.begin()) + 1;
  documents.erase(it);
  if (position <= cursor) --cursor;
  goneTold.erase(std::remove(goneTold.begin(), goneTold.end(), document), goneTold.end());
  // Its watcher goes later: this may be the document's destruction telling it.
  for (auto w = watchers.begin(); w != watchers.end(); ++w) {
    if ((*w)->document != document) continue;
    (*w)->chore = nullptr;
    spent.push_back(std::move(*w));
    watchers.erase(w);
    break;
  }
}

void CCheckSharedFile::FileWasOpened(CMultiUserDoc* document) {
  for (Entry& e : documents)
    if (e.document == document) e.due = 0;
}

void CCheckSharedFile::AddUrgentCheck(const plat::FSSpec* spec) {
  for (Entry& e : documents) {
    plat::FSSpec own;
    if (DocSpec(e.document, &own) && SameSpec(own, *spec)) e.due = 0;
  }
}

void CCheckSharedFile::QueueCustomerSummaryUpdate(const plat::FSSpec* spec, long subFileID) {
  for (const SummaryUpdate& u : summaryQueue)
    if (u.subFileID == subFileID && SameSpec(u.spec, *spec)) return;
  summaryQueue.push_back(SummaryUpdate{*spec, subFileID});
}

void CCheckSharedFile::DoCustomerSummaryUpdate(const plat::FSSpec* spec, long subFileID) {
  if (gSummaryService) gSummaryService->UpdateCustomerSummary(*spec, subFileID);
  AddUrgentCheck(spec);
}

bool CCheckSharedFile::CheckDocument(CMultiUserDoc* document) {
  try {
    // The catalogue lookup first: it is what tells that the file is gone.
    const unsigned long date = document->GetFileModDate();
    if (date == document->GetLastSeenModDate() && !document->FileChangedSinceLastLook()) return false;
    document->CheckSharedObjects();
    return false;
  } catch (const CException& e) {
    const short code = e.Code();
    if (code == kCancelCode || code == kUserCanceledErr) return true;
    if (code == kFileGoneCode || code == kFileNotFoundErr) {
      // Only a document without unsaved changes goes with its file; one
      // with changes stays open so that Save As can keep them.
      if (!document->GetChanged()) {
        RemoveDoc(document);
        document->Close(false);
        return false;
      }
      auto it = std::find_if(goneTold.begin(), goneTold.end(), [&](CMultiUserDoc* d) { return d == document; });
      if (it == goneTold.end()) {
        goneTold.push_back(document);
        TellFileGone(document);
      }
    }
    return false;
  }
}

void CCheckSharedFile::CheckAllDocuments() {
  // A copy: a check may delete its document, which takes its entry out.
  const std::vector<Entry> entries = documents;
  for (const Entry& e : entries) {
    const bool present = std::any_of(documents.begin(), documents.end(), [&](const Entry& x) { return x.document == e.document; });
    if (!present) continue;
    if (e.document->GetBulkUpdate() || e.document->GetChecksPaused() || !e.document->GetFile()) continue;
    if (CheckDocument(e.document)) break;
  }
}

bool CCheckSharedFile::Skipped(const Entry& entry, plat::UInt32 now) const {
  CMultiUserDoc* doc = entry.document;
  return doc->GetBulkUpdate() || doc->GetChecksPaused() || entry.due > now || !doc->GetFile();
}

void CCheckSharedFile::DoSummaryUpdates() {
  CSharedDocServices* services = SharedDocServices();
  if (summaryQueue.empty() || !services || !services->HasToDoDocument()) return;
  CWaitStatus* waiter = gWaiter ? nullptr : new CProgressStatus(kSummaryMessage, 3, false, 0);
  try {
    const long total = long(summaryQueue.size());
    while (!summaryQueue.empty()) {
      const SummaryUpdate update = summaryQueue.back();
      if (waiter) waiter->SetStage(0, total - long(summaryQueue.size()) + 1, total);
      else if (gWaiter) gWaiter->DoWait();
      try {
        DoCustomerSummaryUpdate(&update.spec, update.subFileID);
      } catch (const CException& e) {
        // One customer's failure does not hold up the others; a cancel
        // stops them all.
        if (e.Code() == kCancelCode) throw;
      }
      if (!summaryQueue.empty()) summaryQueue.pop_back();
    }
  } catch (const CException& e) {
    delete waiter;
    if (e.Code() == kCancelCode) {
      summaryQueue.clear();
      return;
    }
    throw;
  }
  delete waiter;
}

void CCheckSharedFile::CheckNext() {
  const long count = long(documents.size());
  const plat::UInt32 now = plat::TickCount();
  for (long n = 0; n < count; ++n) {
    cursor = cursor % count + 1;
    const Entry& entry = documents[std::size_t(cursor - 1)];
    if (Skipped(entry, now)) continue;
    CMultiUserDoc* doc = entry.document;
    const bool waitLonger = CheckDocument(doc);
    // The check may have deleted the document and so its entry.
    for (Entry& e : documents) {
      if (e.document == doc) e.due = plat::TickCount() + (waitLonger ? kWaitLonger : kCheckInterval);
    }
    return;
  }
}

void CCheckSharedFile::Perform(long* sleep) {
  spent.clear();
  if (*sleep > long(kPerformInterval)) *sleep = long(kPerformInterval);
  if (plat::TickCount() < nextRun || documents.empty() || busy) return;
  busy = true;
  try {
    DoSummaryUpdates();
    if (!documents.empty()) CheckNext();
  } catch (...) {
    nextRun = plat::TickCount() + kWaitLonger;
    busy = false;
    throw;
  }
  nextRun = plat::TickCount() + kPerformInterval;
  busy = false;
}
