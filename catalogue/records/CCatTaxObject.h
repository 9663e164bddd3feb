#pragma once
// A catalogue item with a tax group of its own, a self-contained group that
// keeps copies of its taxes and takes precedence over its product's.

#include <memory>

#include "catalogue/records/CCatObject.h"

class CSalesTaxGroupEnsam;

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
  // Takes ownership; null removes the own group.
  virtual void SetSalesTaxGroup(CSalesTaxGroupEnsam* group);
  // A copy of `group`, or none.
  virtual void CopySalesTaxGroup(CSalesTaxGroupEnsam* group);

 protected:
  // Whether a tax group read from a stream follows the office's taxes;
  // invoice lines keep theirs as stored.
  virtual bool TaxGroupFollows() { return true; }
  // The flag and the group, as the stored form has them.
  void LoadOwnTaxGroup(CDBStream* stream);

  std::unique_ptr<CSalesTaxGroupEnsam> ownTaxes;
};
