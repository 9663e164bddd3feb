/*
 * Looks up, adds and edits the office's custom property definitions and sets property values in
 * customers' own files. The lookups walk one shared list, which can also hold definitions marked
 * deleted, so each lookup skips those. New definitions go to the file through AddSaveObject;
 * SetNewPropCode wraps that step and the choice of a code in one hold on the file. The automatic
 * definitions are made and their choices renewed whenever a provider reports changed preferences.
 * SetCustPropQuiet leaves the list alone and works on a separately opened copy of the customer's
 * document.
 */
#include <memory>
#include <string>
#include <vector>

#include "framework/core/CException.h"
#include "framework/core/Failures.h"
#include "framework/core/PStrings.h"
#include "platform/cursors/Cursors.h"
#include "platform/resources/Resources.h"
#include "documents/office/CPropsDoc.h"
#include "documents/shared/MultiUserDocFile.h"
#include "documents/office/PropCodes.h"
#include "documents/office/PropsIds.h"
#include "ui/dialogs/CDialog.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/dates/DateTime.h"

namespace {

constexpr short kSaveFailedIndex = 42;  // of 2073: ^0 the customer's name
constexpr long kReasonPrefsChanged = 2008;

// Choices of a text definition are lines ended by a carriage return.
constexpr char kChoiceBreak = '\r';


// A definition's code as its four bytes. Codes are zero-terminated texts,
// so a code never holds a zero byte.
std::string CodeOf(CCustPropBase* prop) { return StdString(prop->GetStringID()); }

// Null and objects of another class count as not live, so after a true answer the callers may use
// static_cast to CCustPropBase.
bool IsLive(CDBObject* object) {
  auto* prop = dynamic_cast<CCustPropBase*>(object);
  return prop && !prop->GetResState(kResStateDeleted);
}

}  // namespace

long CPropsDoc::GetNumProperties() {
  long count = 0;
  for (long i = 1; i <= propList->GetNumItems(); ++i)
    if (IsLive(propList->NthItem(i))) ++count;
  return count;
}

// Counts from 1 over live definitions only: in a list of live, deleted, live, n = 2 gives the
// third item. Zero, a negative n or one past the last live definition gives null.
CCustPropBase* CPropsDoc::NthProperty(long n) {
  for (long i = 1; i <= propList->GetNumItems(); ++i) {
    CDBObject* object = propList->NthItem(i);
    if (IsLive(object) && --n == 0) return static_cast<CCustPropBase*>(object);
  }
  return nullptr;
}

CCustPropBase* CPropsDoc::FindProperty(const char* code) {
  if (!code) return nullptr;
  for (long i = 1; i <= propList->GetNumItems(); ++i) {
    CDBObject* object = propList->NthItem(i);
    if (IsLive(object) && CodeOf(static_cast<CCustPropBase*>(object)) == code)
      return static_cast<CCustPropBase*>(object);
  }
  return nullptr;
}

CCustPropBase* CPropsDoc::FindPropertyByOSType(unsigned long code) {
  char text[5];
  // For i = 0 the shift is 24 and takes the top byte, for i = 3 it is 0: 0x61626364 becomes
  // "abcd".
  for (int i = 0; i < 4; ++i) text[i] = static_cast<char>(code >> (8 * (3 - i)));
  text[4] = 0;
  return FindProperty(text);
}

CCustPropBase* CPropsDoc::FindPropertyByName(const char* name) {
  if (!name) return nullptr;
  for (long i = 1; i <= propList->GetNumItems(); ++i) {
    CDBObject* object = propList->NthItem(i);
    if (IsLive(object) && StdString(static_cast<CCustPropBase*>(object)->GetName()) == name)
      return static_cast<CCustPropBase*>(object);
  }
  return nullptr;
}

void CPropsDoc::AddSaveProperty(CCustPropBase* prop) {
  short result = kSaveNothingDone;
  try {
    result = AddSaveObject(prop);
  } catch (const CException&) {
    // AddSaveObject may have put the definition in the list before it failed; the test keeps it
    // from being listed, and so owned, twice.
    if (!propList->Contains(prop)) propList->Append(prop);
    prop->SetResState(kResStateChanged, true);
    SetChanged(true);
    throw;
  }
  if (result != kSaveOK) {
    // Kept, so that it is saved with the document.
    if (!propList->Contains(prop)) propList->Append(prop);
    prop->SetResState(kResStateChanged, true);
    SetChanged(true);
  } else if (!propList->Contains(prop)) {
    // The record is already written here, so neither the definition nor the document is marked
    // changed.
    propList->Append(prop);
  }
}

// Type and name are set before SetNewPropCode, because that call also stores the definition: it
// has no record yet and is not in the list.
CCustPropBase* CPropsDoc::SaveNewProp(short type, const char* name) {
  CCustPropBase* prop = MakeCustProp();
  FailNIL(prop);
  prop->SetPropType(type);
  prop->SetName(name);
  SetNewPropCode(prop);
  return prop;
}

void CPropsDoc::SetNewPropCode(CCustPropBase* prop) {
  // Decided before the file is taken. A definition that has a record or is already listed only
  // gets its code here; saving it is left to the caller.
  const bool adding = prop->GetResID() == 0 && !propList->Contains(prop);
  bool took = false;
  try {
    if (GetFile()) {
      took = multidoc::TakeFile(this, plat::fsRdWrPerm);
      HoldLatestOpen();  // codes other users gave out meanwhile
    }
    const auto seconds = static_cast<unsigned long>(GetLongDateTime());
    // The test asks only for live definitions, so a code held by a deleted one counts as free. It
    // must run after HoldLatestOpen, or codes just added by other users would be missed.
    const std::string code =
        NewPropCode(seconds, [&](const std::string& c) { return FindProperty(c.c_str()) != nullptr; });
    prop->SetStringID(CString(code.c_str(), long(code.size())));
    // Adding comes before the file is let go; otherwise another user could pick the same code
    // between the two steps.
    if (adding) AddSaveProperty(prop);
    if (GetFile()) multidoc::LetGo(this, took);
  } catch (const CException& e) {
    if (GetFile()) multidoc::LetGoAfterFailure(this, took, e.Code());
    throw;
  }
}

CCustPropBase* CPropsDoc::UserAddProp() {
  CCustPropBase* prop = MakeCustProp();
  FailNIL(prop);
  prop->SetPropType(kPropYesNo);
  if (!EditProp(&prop)) {
    // A new definition has no record, so EditProp leaves the pointer as it was and the object can
    // be deleted here, unless the list has taken it.
    if (!propList->Contains(prop)) delete prop;
    return nullptr;
  }
  return prop;
}

bool CPropsDoc::EditProp(CCustPropBase** prop) {
  CustPropContacts* contacts = GetCustPropContacts();
  if (!contacts || !prop || !*prop) return false;
  plat::SetCursorID(plat::kWatchCursor);
  // While the dialog runs, a stored definition's object may go: OK's save
  // and another user's save taken in each put a new object in its place in
  // the list and delete it, and another user may delete the definition.
  // Its code stays. A new definition is the caller's object throughout.
  const bool stored = (*prop)->GetResID() != 0;
  const std::string code = stored ? CodeOf(*prop) : std::string();
  const bool ok = contacts->RunEditPropDlog(*prop, propList.get(), this) == cmdOK;
  // Looked up after a cancel too, since the object may have been replaced while the dialog was
  // open.
  if (stored) *prop = FindProperty(code.c_str());
  if (!ok || !*prop) return false;
  BroadcastChange(kReasonPropsChanged, *prop);
  return true;
}

void CPropsDoc::TestAddProp(short codeIndex, short nameIndex, short type, bool person) {
  const std::string code = AutoPropCode(codeIndex);
  if (code.empty() || FindProperty(code.c_str())) return;
  std::unique_ptr<CCustPropBase> prop(MakeCustProp());
  if (!prop) return;
  prop->SetStringID(CString(code.c_str(), long(code.size())));
  prop->SetName(plat::IndString(kAutoPropList, nameIndex).c_str());
  prop->SetPropType(type);
  prop->SetPersonLevel(person);
  if (type == kPropYesNo) prop->SetDefaultNumber(true, 1.0);
  // Ownership is given up before the add, because the list may hold the object by the time
  // AddSaveObject returns or throws. Contains then tells whether it must still be deleted here.
  CCustPropBase* made = prop.release();
  short result = kSaveNothingDone;
  try {
    result = AddSaveObject(made);
  } catch (const CException&) {
    if (!propList->Contains(made)) delete made;
    throw;
  }
  // Unlike in AddSaveProperty, an unsaved definition is dropped; its code stays unused, so the
  // next CheckAutoPropLimits tries again.
  if (result != kSaveOK) {
    if (!propList->Contains(made)) delete made;
  } else if (!propList->Contains(made)) {
    propList->Append(made);
  }
}

void CPropsDoc::CheckAutoPropLimits() {
  // No definitions without their layer.
  if (std::unique_ptr<CCustPropBase> probe(MakeCustProp()); !probe) return;
  AutoPropSources* sources = GetAutoPropSources();
  const std::vector<std::string> plugIns = sources ? sources->HandheldPlugInNames() : std::vector<std::string>();
  const bool secondTax = sources && sources->UsesSecondSalesTax();
  struct Auto {
    short code, name, type;
    bool person;
    bool wanted;
  };
  // Each row gives the entries of code and name, the type, person level and whether it is wanted
  // now. A definition that is no longer wanted is not removed, only no longer made.
  const Auto autos[] = {
      {13, 14, kPropText, true, !plugIns.empty()},
      {1, 2, kPropNumber, false, true},
      {3, 4, kPropNumber, false, true},
      {5, 6, kPropText, false, true},
      {7, 8, kPropYesNo, false, true},
      {11, 12, kPropText, false, secondTax},
      {9, 10, kPropText, false, true},
  };
  for (const Auto& a : autos)
    if (a.wanted) TestAddProp(a.code, a.name, a.type, a.person);

  // Choices that follow the installation: a change is saved with the document.
  auto keepInStep = [&](short codeIndex, const std::string& choices, bool markChanged) {
    CCustPropBase* prop = FindProperty(AutoPropCode(codeIndex).c_str());
    if (!prop) return;
    prop->SetHasLimits(true);
    // Equal choices end the step here, so repeated runs do not mark the document changed without
    // need.
    if (StdString(prop->GetTextLimits()) == choices) return;
    prop->SetTextLimits(choices.c_str());
    if (markChanged) {
      prop->SetResState(kResStateChanged, true);
      SetChanged(true);
    }
  };
  std::string handhelds;
  // Every name gets a break in front, so "A" and "B" give an empty first line, then A, then B.
  // Without plug-ins the text is empty and clears the choices of an existing definition.
  for (const std::string& name : plugIns) handhelds += kChoiceBreak + name;
  keepInStep(13, handhelds, true);
  std::string priceTypes;
  for (const std::string& name : sources ? sources->PriceTypeNames() : std::vector<std::string>()) {
    // Breaks stand only between names here, so there is no empty first choice.
    if (!priceTypes.empty()) priceTypes += kChoiceBreak;
    priceTypes += name;
  }
  // An office always has a price type, so an empty list only means the
  // price types are not known here yet: the file's choices stay as they are
  // rather than being emptied in every user's file.
  if (sources && !priceTypes.empty()) keepInStep(9, priceTypes, true);
  if (secondTax) {
    std::string first, second;
    sources->SalesTaxCodes(&first, &second);
    // Set in memory without marking anything changed, so this step alone causes no save. secondTax
    // is true only when sources is not null.
    keepInStep(11, kChoiceBreak + first + kChoiceBreak + second, false);
  }
}

void CPropsDoc::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  if (reason == kReasonPrefsChanged) CheckAutoPropLimits();
  CMultiUserDoc::ProviderChanged(provider, reason, info);
}

void CPropsDoc::SetCustPropQuiet(CCustomerBase* customer, CCustPropValueBase* value) {
  CustPropWindows* windows = GetCustPropWindows();
  FailNIL(windows);
  FailNIL(customer);
  FailNIL(value);
  plat::FSSpec spec{};
  long subFile = 0;
  customer->GetFileSpec(&spec, &subFile);
  std::unique_ptr<CQuietCustomerDoc> doc(windows->MakeQuietCustomerDoc(customer->CopyCustomer()));
  FailNIL(doc.get());
  // The caller keeps its value; the copy belongs to this method until the customer's list takes
  // it.
  std::unique_ptr<CCustPropValueBase> copy(static_cast<CCustPropValueBase*>(value->Copy()));
  doc->OpenFSFile(&spec);
  // Another user's shared file: changed only with its change right.
  CMultiUserDoc* shared = doc->GetSharedDoc();
  if (!shared || !GetAndCheckFileHasUserPrivs(shared, kRightChange, true)) Failure(kFailCancelled, 0);
  CCustomerBase* inFile = doc->GetCustObject();
  FailNIL(inFile);
  // Address 0 stands for the customer itself. The default address comes from the customer just
  // read from the file, not from the caller's object.
  const long address = copy->IsPersonLevel() ? inFile->GetDefaultAddrID() : 0;
  const std::string code = StdString(copy->GetPropCode());
  if (CCustPropValueBase* found = inFile->FindPropValueByCode(code.c_str(), address)) {
    const short type = copy->GetPropType();
    // The type is replaced along with the content, so a value stored under another type follows
    // the new one.
    found->SetPropType(type);
    switch (type) {
      case kPropNumber:
        found->SetNumber(copy->GetNumber());
        break;
      case kPropDateTime:
        found->SetDateTime(copy->GetDateTime());
        break;
      case kPropYesNo:
        found->SetYesNo(copy->GetYesNo());
        break;
      default:
        found->SetText(static_cast<const char*>(copy->GetText()));
        break;
    }
    found->SetResState(kResStateChanged, true);
  } else {
    copy->SetAddressID(address);
    // The list takes the copy over here; it must not be used afterwards.
    inFile->GetPropValueList()->Append(copy.release());
  }
  doc->SetChanged(true);
  if (!doc->DoSave()) {
    const CString message = multidoc::ListMessage(kPropsMessages, kSaveFailedIndex, StdString(inFile->GetName()));
    Str255 text;
    // A Str255 has room for 255 characters after its length byte, so a longer message is cut.
    TCLctopstrncpy(text, static_cast<const char*>(message), 255);
    AlertDialog(text);
    Failure(kFailCancelled, 0);
  }
}
