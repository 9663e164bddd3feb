#pragma once
// The mail records' services as a test installs them: every message shown
// is recorded and kept (the window would own it), and the services are
// installed for the object's life.

#include <memory>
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

  std::vector<std::unique_ptr<CEMail>> shown;
  // Whether the store's window is open, and how often its tabs were
  // rebuilt.
  bool window = false;
  int foldersChanged = 0;
};

}  // namespace mailtest
