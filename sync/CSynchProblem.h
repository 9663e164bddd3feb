#pragma once
// A record whose fate the merge cannot decide by itself: it is on one side
// only and the other side cannot tell whether it deleted it (kinds 1 and
// 2), or both sides changed it since the last run (kind 3). The user, or
// the automatic resolution, picks one of two commands.

#include <memory>

#include "framework/core/CString.h"
#include "store/objects/CDBObject.h"

class CSynchDoc;
class CSynchRecord;
class CView;

enum SynchProblemKind : short {
  kProblemOnlyOnPartner = 1,  // first: the partner's entry; documents partner, local
  kProblemOnlyLocal = 2,      // first: the local entry; documents local, partner
  kProblemBothChanged = 3,    // first: local, second: the partner's; documents local, partner
};

// The label (list 2140) of every conflict the merge raises.
constexpr short kSynchConflictLabel = 29;
// The two choices: for kinds 1 and 2 delete the record where it is, or keep
// it on both sides; for kind 3 take the partner's version, or the local one.
constexpr long cmdSynchFirstChoice = 2320;
constexpr long cmdSynchSecondChoice = 2321;

class CSynchProblem : public CDBObject {
 public:
  // Kinds 1 and 2.
  CSynchProblem(short kind, short code, CSynchRecord* entry, CSynchDoc* firstDoc, CSynchDoc* secondDoc);
  // Kind 3.
  CSynchProblem(short kind, short code, CSynchRecord* first, CSynchRecord* second, CSynchDoc* firstDoc,
                CSynchDoc* secondDoc);
  ~CSynchProblem() override;

  // Any command but 2320 counts as 2321.
  void DoAction(long command);
  // The newer version wins, the local one on equal stamps; lone records are
  // kept.
  long DefaultCommand() const;
  // The first entry's description, its name read through the first document.
  void SetText();
  // Fills and shows the conflict dialog's details and choices in `window`
  // and makes the default choice its default button.
  void SetButtons(CView* window);

  const CString& Text() const { return text; }
  short Kind() const { return kind; }
  short Code() const { return code; }
  CSynchRecord* First() const { return first.get(); }
  CSynchRecord* Second() const { return second.get(); }

 private:
  CString text;
  short kind;
  short code;
  std::unique_ptr<CSynchRecord> first;
  std::unique_ptr<CSynchRecord> second;
  CSynchDoc* firstDoc;
  CSynchDoc* secondDoc;
};
