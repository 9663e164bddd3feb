#pragma once
// The properties file's defaults record ("wPrf" -63): the property
// preference word, the property attribute bits and the office's label
// colours.

#include <memory>

#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"

class CPropsDoc;

constexpr unsigned short kTagPropsDefs = 103;
constexpr OSType kRecPropsDefs = FourCC("wPrf");
constexpr long kPropsDefsID = -63;

// Attribute bits: 1 the change log is on; 2 every user must have a password.
constexpr unsigned long kPropAttrLog = 1;
constexpr unsigned long kPropAttrPasswords = 2;

class CPropsDocDefs : public CDBResObject {
 public:
  explicit CPropsDocDefs(CPropsDoc* owner);
  ~CPropsDocDefs() override;

  // Version 80: i32 word, u32 bits, the label list. Older forms: below 44
  // only the properties window's rectangle; word and bits from 60; below
  // 62 the old user entries; 45 to 47 a last invoice number; the label list
  // from 79 (older files get the system's labels).
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  long word = -1;
  unsigned long bits = 0;
  CObjectList* GetLabels() { return labels.get(); }
  // Replaces the labels (taking the list).
  void SetLabels(CObjectList* list);

 private:
  CPropsDoc* owner;  // not owned
  std::unique_ptr<CObjectList> labels;
};

// A label list that makes only label colours.
CObjectList* NewLabelList();

// The factory of the list that holds them.
CDBObject* CPropsDoc_labelColours(unsigned short tag, long masterData);
