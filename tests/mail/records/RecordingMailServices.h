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

  std::vector<std::unique_ptr<CEMail>> shown;
};

}  // namespace mailtest
