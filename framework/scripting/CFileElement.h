#pragma once
// The file of a document as a scriptable element of class "file". Made only
// to answer one event, it names the document's file object, which outlives it.
#include <string>

#include "framework/core/CObject.h"
#include "framework/scripting/CAppleEventObject.h"
#include "platform/types.h"

class CDocument;
class CFile;

class CFileElement : public CObject, public CAppleEventObject {
 public:
  CFileElement(CFile* file, CDocument* document);
  void* GetBasedOn(short classId) override;
  CAppleEventObject* GetContainer() override;
  DescType GetClassID() override { return FourCC("file"); }
  DescType GetDefaultType() override { return FourCC("obj "); }
  void GetElementName(Str255 name) override;
  bool EqualObject(CAppleEventObject* other) override;
  void AccessObject(DescType desiredClass, const AEDesc* container, DescType containerClass, DescType keyForm,
                    const AEDesc* keyData, AEDesc* token) override;
  void DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) override;
  // The name renames the document and its file; nothing else can be set.
  void DoPropertySetDataEvent(DescType property, const AEDesc* data) override;

  // A subclass's check of a file specification before the element acts on
  // it; the element itself checks nothing.
  virtual void Preflight(const plat::FSSpec* spec);

  // The whole text of a descriptor, as UTF-8, not cut: a name too long is
  // refused by whoever takes it rather than silently shortened.
  static std::string NameOfData(const AEDesc* data);

 private:
  CFile* file = nullptr;          // not owned
  CDocument* document = nullptr;  // not owned
};
