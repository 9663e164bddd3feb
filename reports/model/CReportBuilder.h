#pragma once
// A report definition: a document of its own, kept in a flat file, holding
// the report's columns (the "for" list) and its conditions (the "where"
// list). While the document is built each list ends in an empty entry line
// that the user fills to add a line; it is never stored nor evaluated.
// The window that edits the lists and the build that evaluates them come
// from the report window layers through CReportBuilderWindows; without it
// the definition is edited, saved and opened without a window and builds
// nothing.

#include <memory>
#include <vector>

#include "documents/base/CBaseDoc.h"
#include "reports/model/CSearchForList.h"
#include "reports/model/CSearchWhereList.h"
#include "reports/model/FilterVocabulary.h"

class CArray;
class CReportBuilder;

constexpr OSType kReportBuilderFileType = FourCC("RBld");
// Its window title's prefix in the document titles.
constexpr short kReportBuilderTitleIndex = 36;

// Commands.
constexpr long kCmdNewReportLine = 2000;
constexpr long kCmdReportBuilderHelp = 1998;
constexpr long kCmdBuildReport = 2380;
constexpr long kCmdReportNow = 3070;
// The edit-object kind of the menus while a definition is in front.
constexpr short kReportLineObjectKind = 26;

// Alerts (list 2102).
constexpr short kReportBuilderAlerts = 2102;
constexpr short kAlertIncompleteLine = 1;
constexpr short kAlertIncompleteColumn = 3;
constexpr short kAlertIncompleteCondition = 4;

// The bracket marks' row heights of the condition table, before scaling.
constexpr short kWhereRowHeight = 13;
constexpr short kWhereClosingRowHeight = 26;

// What a definition needs of the layers above it. The application sets
// the one instance.
class CReportBuilderWindows {
 public:
  virtual ~CReportBuilderWindows() = default;
  // Makes the definition's window with its panes and tables; the document
  // reads its lists afterwards.
  virtual void MakeWindow(CReportBuilder* doc) = 0;
  // Evaluates the definition over every contact into a new report sheet.
  virtual void BuildReport(CReportBuilder* doc) = 0;
};
// Not owned; null leaves definitions without windows.
void SetReportBuilderWindows(CReportBuilderWindows* windows);
CReportBuilderWindows* ReportBuilderWindows();

class CReportBuilder : public CBaseDoc {
 public:
  enum : short { kShowColumns = 0, kShowConditions = 1 };

  CReportBuilder();
  ~CReportBuilder() override;

  // The properties document's custom properties changed (2051).
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  // 2000 new line, 1998 help, 2380 build, 3070 now; others go on.
  void DoCommand(long command) override;
  void UpdateMenus() override;
  // Refused while the line being edited is incomplete; a saved definition
  // joins the useful files.
  bool DoSave() override;
  // The window when the layers above make one, then the lists (read from
  // the stream when there is one), each ending in its empty entry line.
  void BuildWindow(CDBStream* stream) override;
  // The window's place, then the where list and the for list, both
  // without their empty entry lines.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  // Copies of both lists without their last lines, owned by the caller.
  void GetSearchListCopies(CSearchForList** forCopy, CSearchWhereList** whereCopy);
  // The vocabulary: the built-in entries, then the office's properties.
  void MakeFilterList();
  // Replaces the property entries after the built-in ones.
  void AddPropFilters();
  // The Build button (pane 3) is active while there are columns.
  void CheckBuildButton();
  // Whether the line being edited may be left: none, a complete one, or
  // the empty entry line; else alert 2102/1.
  bool Validate();
  // Before a build: the user may see every kind and field asked for (a
  // refusal is the silent cancel, failure 1), and only the last line of
  // each list is incomplete (alerts 2102/3 and 2102/4).
  bool CheckValidReport();
  // Marks where runs of lines joined by "or" open (4096) and close (8192).
  // On a copy only the marks; on the document's own list, whose entry line
  // takes no part, also the condition table's row heights.
  void CalcBrackets(CSearchWhereList* list);

  CSearchForList* GetForList() { return forList.get(); }
  CSearchWhereList* GetWhereList() { return whereList.get(); }
  CArray* GetFilterList() { return filterList.get(); }
  short GetBuiltInFilterCount() const { return builtInFilterCount; }
  short GetShowMode() const { return showMode; }
  void SetShowMode(short mode);
  short GetCurrentLine() const { return currentLine; }
  // Makes line n (from 1) of the shown list the one being edited; 0 for none.
  void SetCurrentLine(short line);
  // The height the condition table gives row n (from 1), scaled.
  short GetWhereRowHeight(long n) const;
  const SkippedPropertyIDs& GetSkippedPropertyIDs() const { return skippedProperties; }

 private:
  // Whether the list has lines besides its empty entry line.
  bool HasLines(CObjectList* list) const;
  CObjectList* ShownList();
  // The first line without a kind or a field, 0 for none.
  static long FindEmptyLine(CObjectList* list);
  bool CheckPriv(CSearchLine* line);

  std::unique_ptr<CSearchWhereList> whereList = std::make_unique<CSearchWhereList>();
  std::unique_ptr<CSearchForList> forList = std::make_unique<CSearchForList>();
  std::unique_ptr<CArray> filterList;
  short builtInFilterCount = 0;
  short showMode = -1;
  short currentLine = -1;
  short shownType = 0;
  bool updating = false;
  // Whether the lists end in their empty entry lines.
  bool hasEntryLines = false;
  std::vector<short> whereRowHeights;
  CPropsDoc* watchedProps = nullptr;  // not owned
  SkippedPropertyIDs skippedProperties;
};
