#pragma once
// A label holding its own text; while that is empty it shows its
// string-list entry, as a title pane does.

#include "framework/core/CString.h"
#include "ui/dialogs/CTitlePane.h"

class CTextPane : public CTitlePane {
 public:
  CTextPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
            SizingOption hSizing, SizingOption vSizing);
  ~CTextPane() override = default;

  void* GetBasedOn(short classId) override;
  void GetTextContent(unsigned char* str) override;

  // The same text changes nothing; new text is drawn at once.
  virtual void SetString(const char* s);
  virtual void SetString(const unsigned char* p);

  const CString& GetString() const { return text; }

 private:
  CString text;
};
