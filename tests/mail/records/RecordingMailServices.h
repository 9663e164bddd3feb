#pragma once
// The mail records' services as a test installs them: every message shown
// is recorded and kept (the window would own it), and the services are
// installed for the object's life.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mail/records/CEMail.h"
#include "mail/records/MailRecordsServices.h"

namespace mailtest {

class RecordingMailServices : public CMailRecordsServices {
 public:
  RecordingMailServices() { Install(this); }
  ~RecordingMailServices() override { Install(nullptr); }
  RecordingMailServices(const RecordingMailServices&) = delete;
  RecordingMailServices& operator=(const RecordingMailServices&) = delete;

  bool CanShowEMail() override { return true; }
  bool ShowEMail(CEMail* mail) override {
    shown.emplace_back(mail);
    return true;
  }

  bool HasMailCentreWindow() override { return window; }
  void MailFoldersChanged() override { ++foldersChanged; }

  // The other entries, noted in `calls` as "name" or "name subject".
  long GetShownLocation() override { return shownLocation; }
  void MailTableChanged(CEMail* mail) override { Note("table", mail); }
  void RefreshMailRow(CEMail* mail) override { Note("row", mail); }
  void SuspendMailTableSort(bool suspend) override { Note(suspend ? "suspend sort" : "resume sort"); }
  long GetTabUnder(Point where) override { return where.h < 0 ? -1 : where.h / 100; }
  void AdornTab(long index) override { Note("adorn " + std::to_string(index)); }
  void UnAdornTab() override { Note("unadorn"); }
  void SaveMailCentreWindowState() override { Note("window state"); }
  void MakeProcessWindow(CMailCentre*) override { Note("process window"); }
  void ShowProcessWindow() override { Note("show process window"); }
  bool MailThreadsRunning() override { return threadsRunning; }
  void StopMailThreads() override {
    Note("stop threads");
    threadsRunning = false;
  }
  bool WaitForMailThreads() override {
    Note("wait for threads");
    return waitEnds;
  }
  void SendQueuedMails(bool, CEMailAccount* account) override { Note(account ? "send account" : "send all"); }
  void SynchroniseMail(bool) override { Note("synchronise"); }
  void FilterReceivedMails(bool all) override { Note(all ? "relink all" : "relink new"); }
  void RunManualRules() override { Note("manual rules"); }

  void Note(const std::string& what, CEMail* mail = nullptr) {
    calls.push_back(mail ? what + " " + static_cast<const char*>(mail->GetSubject()) : what);
  }
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

  std::vector<std::unique_ptr<CEMail>> shown;
  // Whether the store's window is open, and how often its tabs were
  // rebuilt.
  bool window = false;
  int foldersChanged = 0;
  std::vector<std::string> calls;
  long shownLocation = 0;
  bool threadsRunning = false;
  // What the wait for the threads ends with: true once they finished,
  // false when the user chose to keep the store open.
  bool waitEnds = true;
};

}  // namespace mailtest
