#pragma once
// What the mail records and the mail store ask of the layers above them:
// the message windows, the store's window and the mail threads. Those
// layers derive from this class and the application installs their
// object when it starts. Until an entry is implemented above, its default
// here does what the program does without it: nothing is shown and
// nothing starts.

class CEMail;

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

  // The installed services, or the defaults when none is installed.
  static CMailRecordsServices& Get();
  // The caller keeps `services` alive while installed; null installs the
  // defaults again.
  static void Install(CMailRecordsServices* services);
};
