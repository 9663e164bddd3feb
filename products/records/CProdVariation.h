#pragma once
// One variation of a product (a size, a colour): a named list of quote
// lines that a quote takes over whole. The list owns its lines and depends
// on them.

#include "store/objects/CObjectList.h"

constexpr unsigned short kTagProdVariation = 119;
constexpr short kClassCProdVariation = 10001;

class CProdVariation : public CObjectList {
 public:
  CProdVariation();
  // A copy of every line, the name and the flag.
  CProdVariation(const CProdVariation& other) = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CProdVariation* Copy() override { return new CProdVariation(*this); }

  // The list of lines, the name, the flag. Before version 59 the lines
  // were catalogue items, each made a quote line here.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  void GetClipData(CDBStream* stream) override { StoreDB(stream); }
  void SetClipData(CDBStream* stream) override { LoadDB(stream); }

  CString& GetVariationName() { return variationName; }
  void SetVariationName(const CString& text) { variationName = text; }
  unsigned char GetFlag() const { return flag; }
  void SetFlag(unsigned char on) { flag = on; }

 private:
  void LoadOldItems(CDBStream* stream);

  CString variationName;
  unsigned char flag = 0;
};

// The lines' factory: a quote line marked as a variation line for tag 55,
// nothing else.
CDBObject* CProdVariation_(unsigned short tag, long masterData);
