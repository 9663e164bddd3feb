#pragma once
// A product group of a price list (record "pGrp" of the price-list file):
// a name (empty for the list's unnamed group), an icon of the list's icon
// list, optional quantity price breaks and, per price type, an optional
// setting overriding the list's margin, account code and sales taxes.
// Products refer to their group by its element id.
//
// Stored form after the record part (tag 72, name, no string id):
//   icon id i32;
//   up to version 47: old margin (double), old account code (C string) and,
//     from 41, a flag and a tax reference group; these become a setting of
//     price type id 0, appended to the settings;
//   from 48: a flag and the type settings (the flag set for any settings
//     list, even empty);
//   from 71: a flag and the price breaks (set for any breaks object).
// Before version 35 the element id is the one the old header carried, and a
// zero id empties the name.

#include <memory>

#include "framework/core/CString.h"
#include "store/objects/CDBResObject.h"
#include "store/objects/CObjectList.h"

class CPriceBreaks;
class CPriceList;
class CPrGroupTypeSetting;
class CSalesTaxGroupPtrs;

constexpr unsigned short kTagProdGroup = 72;
constexpr OSType kClassProdGroup = FourCC("pgpO");
constexpr OSType kRecProdGroup = FourCC("pGrp");
// The drag and clipboard flavour of a group.
constexpr OSType kFlavorProdGroup = FourCC("PGrp");

// The unnamed group's shown name: list 3002, item 1.
constexpr short kProdGroupNamesList = 3002;
constexpr short kUnnamedGroupItem = 1;

class CProdGroup : public CDBResObject {
 public:
  CProdGroup();
  explicit CProdGroup(const CString& groupName);
  // The record part, icon id and name, and deep copies of the breaks and
  // settings.
  CProdGroup(const CProdGroup& other);
  CProdGroup& operator=(const CProdGroup&) = delete;
  ~CProdGroup() override;
  [[nodiscard]] CProdGroup* Copy() override { return new CProdGroup(*this); }

  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;
  void GetClipData(CDBStream* stream) override { StoreDB(stream); }
  void SetClipData(CDBStream* stream) override { LoadDB(stream); }

  // The name; for an unnamed group the text of list 3002 item 1.
  CString& GetGroupName();
  // Whether the group has a name of its own.
  bool HasOwnName();

  long GetIconID() const { return iconID; }
  void SetIconID(long id) { iconID = id; }

  // Null when the group has none.
  CPriceBreaks* GetPriceBreaks() { return priceBreaks.get(); }
  // Takes ownership; the old table is deleted.
  void SetPriceBreaks(CPriceBreaks* breaks);

  // Made empty when absent.
  CObjectList* GetPrGroupTypeSettings();
  // The list exists and is not empty.
  bool HasPrGroupTypeSettings();
  // The setting of exactly that price type id (0 and 1 are not translated
  // here), or null.
  CPrGroupTypeSetting* GetMySettingByID(long type);
  // The first setting, or null.
  CPrGroupTypeSetting* GetFirstSetting();

  // The own setting's values: 1.0, empty text and null without one.
  double GetMargin(long type);
  CString GetMyAccountCode(long type);
  CSalesTaxGroupPtrs* GetMySalesTaxGroup(long type);
  // The codes of the setting's own taxes joined by ","; empty without.
  CString GetTaxCodes(long type);
  // Each does nothing when the group has no setting for the type.
  void SetMargin(double margin, long type);
  void SetAccountCode(const CString& code, long type);
  // Takes the group (deleted when there is no setting); the replaced
  // taxes are deleted.
  void SetSalesTaxGroup(CSalesTaxGroupPtrs* taxes, long type);

  // From the last setting to the first, drops each that says nothing
  // beyond what the list gives.
  void CompactSettings(CPriceList* list);

 private:
  long iconID = 0;
  CString defaultName;
  std::unique_ptr<CPriceBreaks> priceBreaks;
  std::unique_ptr<CObjectList> settings;
};
