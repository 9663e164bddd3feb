#pragma once
// Messages a mail plug-in fetches: made from the plug-in's record on the
// mail thread, then handed to the main thread, which files them in the
// mail store and records their identity.

#include <memory>

#include "framework/app/CChore.h"

class CEMail;
struct PrintPlugParams;

// A new message at full depth from a received message's record: its
// account, identity, dates, action bits (received added), subject, text
// (a whole source the record carries stays the text), HTML form, header
// lines, sender, recipients and attachments; its location is the record's
// folder (received without one), or the user's private folder when the
// account files there. The record is left as it was.
[[nodiscard]] CEMail* MakeReceivedEMail(PrintPlugParams* record);

// On the mail thread: the message of the record goes to the application
// as a CSaveNewEMail, which files it at the next idle turn.
void AppendNewReceivedEMail(PrintPlugParams* record);

// Files one fetched message on the main thread: stored in the mail store
// with its identity, counted in its folder when unread. Filings never run
// inside one another; a failure is told after the fact (2152/15 with the
// subject) and never stops the next one. Every twentieth message filed in
// a check saves the store.
class CSaveNewEMail : public CChore {
 public:
  CSaveNewEMail(CEMail* mail, unsigned char announce);
  ~CSaveNewEMail() override;
  CSaveNewEMail(const CSaveNewEMail&) = delete;
  CSaveNewEMail& operator=(const CSaveNewEMail&) = delete;

  // Takes itself out of the idle chores and deletes itself once it ran.
  void Perform(long* sleep) override;

  CEMail* GetEMail() const { return mail.get(); }
  unsigned char GetAnnounce() const { return announce; }

 private:
  std::unique_ptr<CEMail> mail;
  unsigned char announce = 0;
};
