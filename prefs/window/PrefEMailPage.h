#pragma once
// The e-mail page of the preferences window: the user's e-mail switches,
// the automatic mail check with its sound and spoken announcement, the
// colours of the mail lists, the e-mail font, the reply prefix, and the
// folders of the office's shared mail store, which the page changes in the
// store itself when the window is accepted.

#include <vector>

#include "mail/records/CMailCentre.h"
#include "ui/tables/CNameEditTable.h"
#include "ui/text/CTogglePane.h"

class CBroadcastPop;
class CColourSample;
class CControl;
class CEMailFolder;
class CPane;
class CPrefWindow;

constexpr short kPrefEMailPaneItems = 1209;

// The store's folders as the user edits them: a copy the table owns, by
// name, with New and Delete. Reserved folders (the standard ones and the
// private folders) can be renamed but not deleted, and show in bold.
class CEMailFolderTable : public CNameEditTable {
 public:
  CEMailFolderTable(CScrollPane* pane, CPane* supervisor, CDialogTextFix* nameField, CObjectList* folders);
  ~CEMailFolderTable() override = default;

  bool GetCanDelete(CDBObject* obj) override;
  void PrepareRowDraw(CDBObject* obj) override;
  void GetRowText(CDBObject* obj, Str255 text) override;
  void CollectData(CDBObject* obj, CString& name) override;

  // The folders as the table holds them now: location (0 for a folder made
  // here) and name.
  std::vector<EMailFolderEdit> Edits() const;
};

class CPrefEMailPane : public CTogglePane {
 public:
  explicit CPrefEMailPane(CPrefWindow* window);
  ~CPrefEMailPane() override = default;

  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoCommand(long command) override;
  void DisplayData() override;
  void CollectData() override;

  CEMailFolderTable* GetFolderTable() const { return folderTable; }

  // Item numbers of the page's item list.
  static constexpr short kOutboxBox = 1;
  static constexpr short kAutoCheckBox = 2;
  static constexpr short kAutoCheckPanel = 3;
  static constexpr short kMinutesField = 4;
  static constexpr short kSoundPopup = 7;
  static constexpr short kSpeakBox = 8;
  static constexpr short kReadColour = 9;
  static constexpr short kUnreadColour = 10;
  static constexpr short kSentColour = 11;
  static constexpr short kFontPopup = 12;
  static constexpr short kFontSizeField = 13;
  static constexpr short kReplyPrefixField = 14;
  static constexpr short kHTMLBox = 18;
  static constexpr short kFolderPane = 26;
  static constexpr short kFolderNameField = 27;

 private:
  // The panel of the mail check shows only while the check is on.
  void ShowCheckPanel(bool on);

  // Views of the page, not owned.
  CControl* autoCheckBox = nullptr;
  CPane* checkPanel = nullptr;
  CBroadcastPop* soundPopup = nullptr;
  CControl* speakBox = nullptr;
  CColourSample* colourSamples[3] = {};
  CBroadcastPop* fontPopup = nullptr;
  CEMailFolderTable* folderTable = nullptr;  // owned by its scroll pane
  // The folders as the table showed them first: only what the user changed
  // from these goes to the store, and only these can be deleted by their
  // absence, so folders other users add meanwhile stay.
  std::vector<EMailFolderEdit> shownFolders;
  short shownFontItem = 0;
};
