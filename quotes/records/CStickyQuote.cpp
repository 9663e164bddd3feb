/*
 * Keeps quote lines inside a hot link: they live in one object list that the link owns, listens
 * to, and stores straight after its own form.
 */
#include "quotes/records/CStickyQuote.h"

#include "quotes/records/CQuoteEntry.h"
#include "quotes/records/QuoteRecords.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"

CDBObject* MakeStickyQuoteEntry(unsigned short tag, long /*masterData*/) {
  if (tag != kTagQuoteEntry) return nullptr;
  auto* line = new CQuoteEntry;
  line->SetFixedName(false);
  return line;
}

CStickyQuote::CStickyQuote()
    : CHotLink(kTagStickyQuote, kAEClassStickyQuote), entries(std::make_unique<CObjectList>(true, true, false, false)) {
  entries->SetMasterProc(MakeStickyQuoteEntry);
  entries->SetListener(this);
}

CStickyQuote::CStickyQuote(const CStickyQuote& other)
    : CHotLink(other), entries(std::make_unique<CObjectList>(*other.entries)) {
  // The copied list has to report to this object, so the listener is set here just as in the
  // default constructor.
  entries->SetListener(this);
}

CStickyQuote::~CStickyQuote() = default;

void* CStickyQuote::GetBasedOn(short classId) {
  return classId == kClassCStickyQuote ? this : CHotLink::GetBasedOn(classId);
}

CStickyQuote* CStickyQuote::Copy() { return new CStickyQuote(*this); }

void CStickyQuote::StoreDB(CDBStream* stream) {
  CHotLink::StoreDB(stream);
  entries->StoreDB(stream);
}

void CStickyQuote::LoadDB(CDBStream* stream) {
  CHotLink::LoadDB(stream);
  entries->LoadDB(stream);
}

void CStickyQuote::AddEntry(CQuoteEntry* line) { entries->Append(line); }

void CStickyQuote::RemoveEntry(CQuoteEntry* line) {
  // A line that is not in this list is left alone, neither removed nor deleted. One that is leaves
  // the list before it is deleted, so the list never holds a dead pointer.
  if (!entries->Contains(line)) return;
  entries->Remove(line);
  delete line;
}
