#pragma once
// The office's custom property names, for merge fields and web texts, as
// the open properties document defines them.

#include "util/text/WebTexts.h"

class CPropsDoc;

class CPropsPropertyNames final : public CustomPropertyNames {
 public:
  explicit CPropsPropertyNames(CPropsDoc* doc) : doc(doc) {}

  long GetNumProperties() override;
  CString NthPropertyName(long n) override;

 private:
  CPropsDoc* doc;  // not owned
};
