#pragma once
// The one idle chore that watches the open shared record files: each
// registered document is looked at in turn, one per call and each at most
// every 1,200 ticks, by comparing its file's modification date with the one
// it last saw; a changed file makes the document take in the other users'
// changes. The same chore carries out the customer-summary updates that
// synchronisation queues, which need the to-do document and the main thread.

#include <memory>
#include <vector>

#include "framework/app/CChore.h"
#include "platform/types.h"

class CMultiUserDoc;

// What a customer-summary update needs of the layers above: the contact and
// to-do layers implement it; the application object sets the one instance
// when it is made (tests set their own).
class CCustomerSummaryService {
 public:
  virtual ~CCustomerSummaryService() = default;
  // Whether the application has its to-do document yet: queued updates wait
  // for it.
  virtual bool HasToDoDocument() = 0;
  // Opens a quiet customer document without a window on the file and
  // sub-file (load mask 807), lets the customer recalculate its last memos
  // and the to-do document re-derive the customer's automatic to-dos
  // (CheckCustTodos(customer, true, true)), and deletes the document again,
  // also on failure.
  virtual void UpdateCustomerSummary(const plat::FSSpec& spec, long subFileID) = 0;
};
CCustomerSummaryService* CustomerSummaryService();
void SetCustomerSummaryService(CCustomerSummaryService* service);

class CCheckSharedFile : public CChore {
 public:
  struct Entry {
    CMultiUserDoc* document = nullptr;  // not owned
    plat::UInt32 due = 0;               // the tick at which it is next due; 0 at once
  };
  struct SummaryUpdate {
    plat::FSSpec spec{};
    long subFileID = 0;
  };

  static constexpr plat::UInt32 kCheckInterval = 1200;
  static constexpr plat::UInt32 kWaitLonger = 3600;
  static constexpr plat::UInt32 kPerformInterval = 60;

  // Registers itself as an idle chore.
  CCheckSharedFile();
  // Cancels the idle chore.
  ~CCheckSharedFile() override;

  void Perform(long* sleep) override;
  // Makes it an idle chore of the application running now, unless it is
  // one already: one made under an application that has gone (and its
  // idle chores with it) would otherwise never run again.
  void AssignToApplication();

  virtual void AddDoc(CMultiUserDoc* document);
  virtual void RemoveDoc(CMultiUserDoc* document);
  virtual void FileWasOpened(CMultiUserDoc* document);
  virtual void AddUrgentCheck(const plat::FSSpec* spec);
  virtual void SuspendChecking() { busy = true; }
  virtual void ResumeChecking() { busy = false; }
  virtual void QueueCustomerSummaryUpdate(const plat::FSSpec* spec, long subFileID);
  virtual void DoCustomerSummaryUpdate(const plat::FSSpec* spec, long subFileID);
  // True asks the caller to wait longer before the next check. May delete
  // the document (its file is gone and it holds no unsaved change).
  virtual bool CheckDocument(CMultiUserDoc* document);
  virtual void CheckAllDocuments();

  const std::vector<Entry>& Entries() const { return documents; }
  class Watcher;
  const std::vector<SummaryUpdate>& SummaryQueue() const { return summaryQueue; }
  plat::UInt32 NextRun() const { return nextRun; }
  bool Busy() const { return busy; }

 private:
  // Whether Perform skips the document now.
  bool Skipped(const Entry& entry, plat::UInt32 now) const;
  void DoSummaryUpdates();
  void CheckNext();

  std::vector<Entry> documents;
  std::vector<SummaryUpdate> summaryQueue;
  plat::UInt32 nextRun = 0;
  long cursor = 0;  // 1-based position of the entry checked last
  bool busy = false;
  // Documents with unsaved changes whose file was found gone, told once.
  std::vector<CMultiUserDoc*> goneTold;
  // One for each entry: it hears its document go, so that no entry ever
  // outlives its document. Those whose document went are kept until the
  // next call, as they are told from inside the document's destruction.
  std::vector<std::unique_ptr<Watcher>> watchers;
  std::vector<std::unique_ptr<Watcher>> spent;
};

// Made by the first document that asks for it; deleted when the application quits.
extern CCheckSharedFile* gCheckChore;
