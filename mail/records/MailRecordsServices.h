#pragma once
// What the mail records and the mail store ask of the layers above them:
// the message windows, the store's window and the mail threads. Those
// layers derive from this class and the application installs their
// object when it starts. Until an entry is implemented above, its default
// here does what the program does without it: nothing is shown and
// nothing starts.

#include "platform/types.h"

class CEMail;
class CEMailAccount;
class CMailCentre;

class CMailRecordsServices {
 public:
  virtual ~CMailRecordsServices() = default;

  // Whether a message can be shown in a window of its own.
  virtual bool CanShowEMail() { return false; }
  // Shows the message in its window, which takes it over. False leaves
  // the message with the caller.
  virtual bool ShowEMail(CEMail* /*mail*/) { return false; }

  // Whether the mail store's window exists: its tabs show the folders'
  // unread counts, which are kept only while it does.
  virtual bool HasMailCentreWindow() { return false; }
  // The store's folders changed order, names or counts: the window
  // rebuilds its tabs and the Move To menu.
  virtual void MailFoldersChanged() {}

  // The location of the folder the store's window shows (0: no window).
  virtual long GetShownLocation() { return 0; }
  // The message table refreshes the message's row and its place; only
  // redraws its row.
  virtual void MailTableChanged(CEMail* /*mail*/) {}
  virtual void RefreshMailRow(CEMail* /*mail*/) {}
  // The message table's sorting is suspended (true) or resumed and run
  // once (false) around a pass over the whole store.
  virtual void SuspendMailTableSort(bool /*suspend*/) {}
  // The window's tab under a point (display index from 0), or -1; its
  // highlight as a drop target, and its removal.
  virtual long GetTabUnder(Point /*where*/) { return -1; }
  virtual void AdornTab(long /*index*/) {}
  virtual void UnAdornTab() {}
  // Before closing: the window's rectangle, columns and sort column go to
  // the user's preferences.
  virtual void SaveMailCentreWindowState() {}

  // The mail process window: made for the store when it has none, and
  // brought to the front by the user.
  virtual void MakeProcessWindow(CMailCentre* /*store*/) {}
  virtual void ShowProcessWindow() {}

  // The mail threads: whether any runs, asking them all to stop (from the
  // last registered to the first), and the wait for them before closing,
  // which answers false when the user chose to keep the store open.
  virtual bool MailThreadsRunning() { return false; }
  virtual void StopMailThreads() {}
  virtual bool WaitForMailThreads() { return true; }

  // Work of the mail threads, the linking and the rules: sending an
  // account's queued messages (all accounts' without one), sending and
  // fetching for every account, linking every stored message with its
  // contacts again, and running the manual rules.
  virtual void SendQueuedMails(bool /*userAsked*/, CEMailAccount* /*account*/) {}
  virtual void SynchroniseMail(bool /*userAsked*/) {}
  virtual void FilterReceivedMails(bool /*all*/) {}
  virtual void RunManualRules() {}

  // The installed services, or the defaults when none is installed.
  static CMailRecordsServices& Get();
  // The caller keeps `services` alive while installed; null installs the
  // defaults again.
  static void Install(CMailRecordsServices* services);
};
