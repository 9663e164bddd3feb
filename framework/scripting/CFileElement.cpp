/*
 * Lets a script read and change the name of a document's file. The element sits between the script
 * and two objects it does not own: it reads the name from the CFile and sends a new name to the
 * CDocument. AccessObject wraps a property in a CProperty, whose reads and writes come back to the
 * two property handlers here.
 */
#include "framework/scripting/CFileElement.h"

#include "framework/app/ClassIdsApp.h"
#include "framework/core/Failures.h"
#include "framework/documents/CDocument.h"
#include "framework/documents/CFile.h"
#include "framework/documents/DocumentClassIds.h"
#include "framework/scripting/CProperty.h"

namespace {
constexpr DescType pStationery = FourCC("pspd");
}  // namespace

CFileElement::CFileElement(CFile* file, CDocument* document)
    : CAppleEventObject(true), file(file), document(document) {}

void* CFileElement::GetBasedOn(short classId) {
  if (classId == kClassCFileElement) return this;
  // With two base classes, the CAppleEventObject part may lie at another address than this. The
  // cast must happen before the pointer becomes void*, as the receiver casts it straight back.
  if (classId == kClassCAppleEventObject) return static_cast<CAppleEventObject*>(this);
  return nullptr;
}

CAppleEventObject* CFileElement::GetContainer() { return document; }

void CFileElement::GetElementName(Str255 name) { file->GetName(name); }

bool CFileElement::EqualObject(CAppleEventObject* other) {
  auto* element = other ? static_cast<CFileElement*>(other->GetBasedOn(kClassCFileElement)) : nullptr;
  // Elements are made anew for each event, so two of them are equal when they name the same CFile,
  // not when they are the same object.
  return element && element->file == file;
}

void CFileElement::AccessObject(DescType desiredClass, const AEDesc* container, DescType containerClass,
                                DescType keyForm, const AEDesc* keyData, AEDesc* token) {
  if (desiredClass == plat::cProperty && keyData->descriptorType == typeType) {
    DescType property = 0;
    GetDescData(keyData, &property, sizeof property);
    if (property == pName || property == pStationery) {
      (new CProperty(this, property, property == pName ? plat::typeIntlText : plat::typeBoolean))->MakeToken(token);
      return;
    }
  }
  CAppleEventObject::AccessObject(desiredClass, container, containerClass, keyForm, keyData, token);
}

void CFileElement::DoPropertyGetDataEvent(DescType property, const AEDesc* requestedType, AEDesc* result) {
  if (property == pStationery) return CreateBooleanDesc(false, result);
  CAppleEventObject::DoPropertyGetDataEvent(property, requestedType, result);
}

void CFileElement::DoPropertySetDataEvent(DescType property, const AEDesc* data) {
  if (property != pName) FailEvent();
  // The document does the renaming, so that its own name and the file's change together.
  document->ChangeNameText(NameOfData(data));
}

std::string CFileElement::NameOfData(const AEDesc* data) {
  DescHolder text;
  FailOSErr(plat::AECoerceDesc(data, plat::typeChar, text.ptr()));
  // The string is sized from the coerced text, not the original data, whose length may differ.
  // Empty text skips the copy and gives an empty name.
  std::string out(size_t(plat::AEGetDescDataSize(text.ptr())), '\0');
  if (!out.empty()) FailOSErr(plat::AEGetDescData(text.ptr(), out.data(), plat::Size(out.size())));
  return out;
}

void CFileElement::Preflight(const plat::FSSpec*) {}
