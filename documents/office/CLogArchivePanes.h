#pragma once
// The panes of the change log's viewing: the list of logs to choose from
// (the current log, then the archive files, highest number first) and the
// table of one log's entries.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialogs/CChooseDir.h"

class CLogList;
class CPropsDoc;
class CScrollPane;
class CVoidPtrArray;

constexpr short kViewLogDialog = 1112;
constexpr short kCurrentLogTitle = 89;  // STR# 2073

class CChooseLogFile : public CChoosePane {
 public:
  static constexpr short kTextFont = 3;
  static constexpr short kTextSize = 12;
  static constexpr long kOpenCommand = 2002;
  static constexpr short kEditObjectKind = 41;

  // Lists the archive files of `folder`; the dialog's Cancel is hidden and
  // its OK is titled as closing.
  CChooseLogFile(CScrollPane* scrollPane, CBureaucrat* supervisor, CPropsDoc* doc, std::filesystem::path folder);
  ~CChooseLogFile() override;

  std::string GetCellText(TableCell cell, short width) override;
  void DrawCell(TableCell cell, Rect* r) override;
  void UpdateMenus() override;
  bool BecomeGopher(bool become) override;
  void DoCommand(long command) override;

  // Row 0 the current log, then the archive files (with their extension).
  const std::vector<std::string>& GetNames() const { return names; }
  // The log of a row: the current log from the properties file, else the
  // archive file read back (a damaged one fails with 7); `title` is what
  // its viewer is titled.
  [[nodiscard]] std::unique_ptr<CLogList> ReadLog(long row, std::string* title);

 private:
  CPropsDoc* doc;  // not owned
  std::filesystem::path folder;
  std::vector<std::string> names;
  std::unique_ptr<CVoidPtrArray> rows;
};

// One log's entries, newest first; shows only, takes no clicks and is never
// the target.
class CViewArchive : public CChoosePane {
 public:
  static constexpr short kColumns = 7;
  static constexpr short kUserWidth = 120;
  static constexpr short kDescriptionWidth = 400;
  static constexpr short kDefaultWidth = 100;
  static constexpr short kRowHeight = 17;
  static constexpr short kTextFont = 3;
  static constexpr short kTextSize = 12;
  static constexpr short kTextInset = 2;
  static constexpr short kBaseLineAboveBottom = 4;

  // Takes the log.
  CViewArchive(CScrollPane* scrollPane, CBureaucrat* supervisor, CPropsDoc* doc, std::unique_ptr<CLogList> log);
  ~CViewArchive() override;

  std::string GetCellText(TableCell cell, short width) override;
  void DrawCell(TableCell cell, Rect* r) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  bool BecomeGopher(bool become) override;

  CLogList* GetLog() { return log.get(); }

 private:
  CPropsDoc* doc;  // not owned
  std::unique_ptr<CLogList> log;
  std::unique_ptr<CVoidPtrArray> rows;
};

// Shows a log in its own dialog (DLOG 1112) until the user closes it.
void ViewLog(CPropsDoc* doc, std::unique_ptr<CLogList> log, const std::string& title);
