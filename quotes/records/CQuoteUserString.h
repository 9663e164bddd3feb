#pragma once
// A text the user typed into an editable field of a printed layout of a
// quote, kept with the quote under the two keys the field chose.

#include "framework/core/CString.h"
#include "store/objects/CDBObject.h"

class CObjectList;

class CQuoteUserString : public CDBObject {
 public:
  CQuoteUserString();
  CQuoteUserString(const CString& text, short first, short second);
  CQuoteUserString(const CQuoteUserString& other) = default;
  ~CQuoteUserString() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CQuoteUserString* Copy() override { return new CQuoteUserString(*this); }

  const CString& GetText() const { return itsText; }
  void SetText(const CString& text) { itsText = text; }
  short GetFirstKey() const { return itsFirst; }
  short GetSecondKey() const { return itsSecond; }

  // Tag 53, the text, the second key, then the first key.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

 private:
  CString itsText;
  short itsFirst = 0;
  short itsSecond = 0;
};

// An owning list of user texts, as a quote body keeps them.
CObjectList* NewUserTextList();
