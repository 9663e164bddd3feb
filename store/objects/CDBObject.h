#pragma once
// The root of everything the program stores. Each concrete class has a
// 16-bit class tag, the first thing of its stored form, by which lists know
// which class to make when they read it back. Objects write themselves into
// a data stream with StoreDB and read themselves with LoadDB; derived classes
// call their base's first and append their own fields.

#include "framework/core/CCollaborator.h"
#include "framework/core/CString.h"

class CDBStream;

class CDBObject : public CCollaborator {
 public:
  CDBObject() = default;
  explicit CDBObject(unsigned short tag) : classTag(tag) {}
  // Copies the tag; the copy has no providers or dependents.
  CDBObject(const CDBObject& other) = default;
  ~CDBObject() override = default;

  void* GetBasedOn(short classId) override;
  [[nodiscard]] CDBObject* Copy() override;

  virtual unsigned short GetBlockStart() { return classTag; }
  virtual void StoreDB(CDBStream* stream);
  // Fails with 12 when the stored tag is not this object's.
  virtual void LoadDB(CDBStream* stream);
  // The clipboard and drag form; the stored form unless a class differs.
  virtual void GetClipData(CDBStream* stream);
  virtual void SetClipData(CDBStream* stream);
  virtual void ImportPart(short field, CString& text);
  virtual CString ExportPart(short field);

  // The object is being replaced by `successor`: it tells its dependents
  // (reason 2038, the successor as information), so that every list holding
  // it puts the successor in its place, and then deletes itself.
  virtual void HandInResignation(CDBObject* successor);
  // Moves the provider `*holder` from this object to `receiver`: this object
  // stops depending on it, the holder is cleared and the receiver depends on
  // it. Answers the provider, or null when the holder held none.
  virtual CCollaborator* HandOverObject(CCollaborator** holder, CDBObject* receiver);

  // Cuts every link with providers and dependents at once, telling each
  // side, for objects about to be deleted in bulk.
  void CutLoose();

 protected:
  unsigned short classTag = 0;
};
