#pragma once
// The to-do file's header record ("toDH" -86): the file's owner, what other
// users may do with it, the places and settings of the to-do views and the
// sticky notes that were open. It stores its document's fields; its byte
// layout is in todo/records/FORMATS.md.

#include <memory>
#include <vector>

#include "framework/core/CString.h"
#include "platform/files/Aliases.h"
#include "store/objects/CDBResObject.h"
#include "store/stream/StreamRecords.h"

class CTodoDoc;

constexpr unsigned short kTagTodoDocHeader = 89;
constexpr OSType kClassTodoDocHeader = FourCC("tdCH");
constexpr OSType kRecTodoDocHeader = FourCC("toDH");
constexpr long kTodoDocHeaderID = -86;

// The highest owner a file may name: user numbers are the top byte of
// record ids.
constexpr unsigned long kHighestTodoOwner = 255;

constexpr short kTodoListColumns = 8;

// What the header stores; the document keeps it.
struct TodoHeaderFields {
  TodoHeaderFields();
  ~TodoHeaderFields();
  TodoHeaderFields(TodoHeaderFields&&) noexcept;
  TodoHeaderFields& operator=(TodoHeaderFields&&) noexcept;

  CString ownerName;                 // as stored; another user's file shows it
  unsigned long remoteViewBits = 0;  // what other users may do (kTodoSeeDetails …)
  Rect listFrame{};
  Rect monthFrame{};
  Rect dayFrame{};
  Rect weekFrame{};
  short listShowBits = 255;
  short listPeriodChoice = 1;
  short listDisplayChoice = 4;
  PopTableColDef listColumns[kTodoListColumns] = {{2, 50}, {4, 100}, {6, 40}};
  short listSortColumn = -1;  // -1: not sorted
  unsigned char listSortAscending = 1;
  unsigned long checkPassStamp = 2;                // the latest automatic-to-do check; never 1
  std::vector<long> openStickies;                  // ids of the to-dos whose sticky notes were open
  unsigned long owner = 0;                         // the owner's user number; 0: none
  std::unique_ptr<plat::AliasRecord> centreAlias;  // the default message-centre file
  CString centreName;
};

class CTodoDocHeader : public CDBResObject {
 public:
  // `doc` (not owned) holds the fields the header stores; a header without
  // a document (a record looked at on its own) keeps its own.
  explicit CTodoDocHeader(CTodoDoc* doc);
  ~CTodoDocHeader() override;

  // Written in the current stream version. A load reads the whole record
  // before it replaces anything, so a damaged record (failure 7) leaves the
  // document as it was; an owner above 255 is damaged data.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  CTodoDoc* GetDocument() const { return doc; }
  TodoHeaderFields& Fields() { return *fields; }

 private:
  CTodoDoc* doc;                          // not owned
  std::unique_ptr<TodoHeaderFields> own;  // only without a document
  TodoHeaderFields* fields;               // the document's, or own
};
