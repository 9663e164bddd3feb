#pragma once
// A catalogue item with a tax group of its own, a self-contained group that
// keeps copies of its taxes and takes precedence over its product's.

#include <memory>

#include "catalogue/records/CCatObject.h"

class CSalesTaxGroupEnsam;
class CSalesTaxGroupPtrs;

class CCatTaxObject : public CCatObject {
 public:
  CCatTaxObject();
  CCatTaxObject(unsigned short tag, OSType aeClass);
  // Copies the own group.
  CCatTaxObject(const CCatTaxObject& other);
  ~CCatTaxObject() override;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CCatTaxObject* Copy() override;

  // The item part, then from version 64 a flag and the own group. A group
  // read back follows the office's taxes of its codes.
  void StoreDB(CDBStream* stream) override;
  void LoadDB(CDBStream* stream) override;

  virtual CSalesTaxGroupEnsam* GetMySalesTaxGroup() { return ownTaxes.get(); }
  // The own group ahead of the product's.
  CSalesTaxGroup* GetSalesTaxGroup() override;
  // Takes ownership; null removes the own group.
  virtual void SetSalesTaxGroup(CSalesTaxGroupEnsam* group);
  // A self-contained group of the office's taxes the references name, its
  // taxes following the office's, when every reference is valid; none
  // otherwise.
  virtual void CopySalesTaxGroup(CSalesTaxGroupPtrs* refs);
  // A copy of `group`, or none.
  virtual void CopySalesTaxGroup(CSalesTaxGroupEnsam* group);

 protected:
  // Invoice lines keep what they were stored with: their taxes do not
  // follow the office's, and their price type stays when the office drops it.
  virtual bool IsInvoiceLine() { return false; }
  // The flag and the group, as the stored form has them.
  void LoadOwnTaxGroup(CDBStream* stream);

  std::unique_ptr<CSalesTaxGroupEnsam> ownTaxes;
};
