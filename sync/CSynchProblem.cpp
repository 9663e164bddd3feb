/*
 * Holds copies of one or two entries in dispute and carries out the choice made between them. Both
 * constructors copy the entries first and then build the text from the first copy and the first
 * document. The two documents are kept as plain pointers and must outlive the problem.
 */
#include "sync/CSynchProblem.h"

#include "documents/shared/CSynchRecord.h"
#include "sync/CSynchAction.h"
#include "sync/CSynchDoc.h"

CSynchProblem::CSynchProblem(short theKind, short theCode, CSynchRecord* entry, CSynchDoc* doc1, CSynchDoc* doc2)
    : CDBObject(0), kind(theKind), code(theCode), first(entry->Copy()), firstDoc(doc1), secondDoc(doc2) {
  SetText();
}

CSynchProblem::CSynchProblem(short theKind, short theCode, CSynchRecord* entry1, CSynchRecord* entry2,
                             CSynchDoc* doc1, CSynchDoc* doc2)
    : CDBObject(0),
      kind(theKind),
      code(theCode),
      first(entry1->Copy()),
      second(entry2->Copy()),
      firstDoc(doc1),
      secondDoc(doc2) {
  SetText();
}

CSynchProblem::~CSynchProblem() = default;

void CSynchProblem::SetText() { text = SynchEntryDescription(first.get(), firstDoc); }

long CSynchProblem::DefaultCommand() const {
  // Stamps 5 and 8 give the first choice, which takes the second entry; 8 and 8 give the second
  // choice.
  if (kind == kProblemBothChanged && second && first->stamp < second->stamp) return cmdSynchFirstChoice;
  return cmdSynchSecondChoice;
}

void CSynchProblem::DoAction(long command) {
  if (kind == kProblemBothChanged) {
    if (command == cmdSynchFirstChoice)
      SynchUpdateRecordTo(second.get(), first.get(), secondDoc, firstDoc);
    else
      SynchUpdateRecordTo(first.get(), second.get(), firstDoc, secondDoc);
    return;
  }
  if (command == cmdSynchFirstChoice)
    firstDoc->RemoveRecordSynch(first->type, first->id);
  else
    SynchAddRecordTo(first.get(), firstDoc, secondDoc);
}
