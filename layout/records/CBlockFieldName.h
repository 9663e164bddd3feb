#pragma once
// A title that replaces the preset name of one field in an entry table's
// headings. Stored: the class tag, the field (i16), the title (C string).

#include "framework/core/CString.h"
#include "store/objects/CDBObject.h"

constexpr unsigned short kTagBlockFieldName = 101;
constexpr short kClassCBlockFieldName = 13105;

class CBlockFieldName : public CDBObject {
 public:
  CBlockFieldName() : CDBObject(kTagBlockFieldName) {}
  CBlockFieldName(short field, const CString& title) : CDBObject(kTagBlockFieldName), field(field), title(title) {}
  CBlockFieldName(const CBlockFieldName& other) = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CBlockFieldName* Copy() override { return new CBlockFieldName(*this); }
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  short GetField() const { return field; }
  void SetField(short f) { field = f; }
  const CString& GetTitle() const { return title; }
  void SetTitle(const CString& t) { title = t; }

 private:
  short field = 0;
  CString title;
};
