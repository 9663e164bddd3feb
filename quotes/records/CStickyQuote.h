#pragma once
// A sticky quote: quote lines parked on a to-do's sticky note, stored with
// the to-do as one of its hot links. Dragged whole onto a customer (clip
// type 'HSQu') it becomes a new quote made of its lines.
//
// Stored and clip form: the hot link's form, then the lines as an object
// list (quotes/records/FORMATS.md).

#include <memory>

#include "documents/links/CHotLink.h"

class CObjectList;
class CQuoteEntry;

constexpr unsigned short kTagStickyQuote = 81;
constexpr OSType kAEClassStickyQuote = FourCC("stkQ");
constexpr OSType kClipTypeStickyQuote = FourCC("HSQu");

class CStickyQuote : public CHotLink {
 public:
  // No lines.
  CStickyQuote();
  // A copy of every line.
  CStickyQuote(const CStickyQuote& other);
  ~CStickyQuote() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CStickyQuote* Copy() override;

  void StoreDB(CDBStream* stream) override;
  // A damaged stream fails with its error and leaves no line half read.
  void LoadDB(CDBStream* stream) override;

  // Its lines in order; the list owns them.
  CObjectList* GetEntryList() { return entries.get(); }
  void AddEntry(CQuoteEntry* line);
  // Takes the line out and deletes it.
  void RemoveEntry(CQuoteEntry* line);

 private:
  std::unique_ptr<CObjectList> entries;
};

// The sticky quote's lines: tag 55 as a quote line whose name follows its
// product; anything else makes nothing.
CDBObject* MakeStickyQuoteEntry(unsigned short tag, long masterData);
