/*
 * Lets the custom property code run with real documents and streams but without dialogs or
 * windows. A definition and its values are tied by a four-byte code, copied from one to the other
 * together with type and person level. A customer owns its values, and the customer document loads
 * and saves customers through the object lists, whose maker functions turn a stored tag into a new
 * object. TestLayers registers itself for the outside layers while it lives, hands out these
 * objects, records the calls it gets and answers from fields that a test sets beforehand.
 */
#pragma once
// Stand-ins for the higher layers the custom properties reach: definitions,
// values, a customer file of one customer that a quiet change opens and
// saves, the definition dialog and the contact list as scripted answers.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "documents/shared/CMultiUserDoc.h"
#include "documents/office/CPropsDoc.h"
#include "documents/office/CustPropLayers.h"
#include "store/objects/CObjectList.h"
#include "store/stream/CDBStream.h"
#include "tests/documents/PropsFileFixture.h"

namespace custproptest {

class TestCustProp : public CCustPropBase {
 public:
  TestCustProp() = default;
  // The code is passed with its length. It should be at least four bytes long, because
  // SetDefinition and RemovePropertyFromAllCusts read exactly four from it.
  TestCustProp(const std::string& code, const char* name, short t, bool person = false) : type(t), person(person) {
    SetStringID(CString(code.c_str(), long(code.size())));
    SetName(name);
  }
  short GetPropType() override { return type; }
  void SetPropType(short t) override { type = t; }
  bool IsPersonLevel() override { return person; }
  void SetPersonLevel(bool p) override { person = p; }
  bool HasLimits() override { return hasLimits; }
  void SetHasLimits(bool on) override { hasLimits = on; }
  CString GetTextLimits() override { return CString(limits.c_str()); }
  void SetTextLimits(const char* text) override { limits = text ? text : ""; }
  void SetDefaultNumber(bool has, double number) override {
    hasDefault = has;
    defaultNumber = number;
  }
  // True only when all the requested bits are set: with attrs 5, asking for 4 gives true and
  // asking for 6 gives false.
  bool GetPropAttr(unsigned long bits) override { return (attrs & bits) == bits; }
  void BorrowPropData(CCustPropValueBase* value) override;
  CString GetTypeName() override {
    static const char* const names[] = {"?", "Yes/No", "Number", "Date", "Text"};
    // A type outside 1 to 4 falls back to index 0, so the lookup stays inside the table.
    return CString(names[type >= 1 && type <= 4 ? type : 0]);
  }
  [[nodiscard]] TestCustProp* Copy() override { return new TestCustProp(*this); }
  // The base class part goes first, then the fields. LoadDB reads them in the same order and with
  // the same widths, so a new field has to be added to both at the same place.
  void StoreDB(CDBStream* s) override {
    CDBResObject::StoreDB(s);
    s->StoreShort(type);
    s->StoreBoolean(person);
    s->StoreBoolean(hasLimits);
    s->StoreCString(limits.c_str());
    s->StoreBoolean(hasDefault);
    s->StoreDouble(defaultNumber);
    s->StoreUnsignedLong(attrs);
  }
  void LoadDB(CDBStream* s) override {
    CDBResObject::LoadDB(s);
    // LoadBoolean fills an unsigned char, so the flags pass through this variable instead of being
    // loaded into a bool directly.
    unsigned char b = 0;
    s->LoadShort(&type);
    s->LoadBoolean(&b);
    person = b;
    s->LoadBoolean(&b);
    hasLimits = b;
    CString text;
    s->LoadCString(text);
    limits = static_cast<const char*>(text);
    s->LoadBoolean(&b);
    hasDefault = b;
    s->LoadDouble(&defaultNumber);
    s->LoadUnsignedLong(&attrs);
  }
  short type = 1;
  bool person = false;
  bool hasLimits = false;
  std::string limits;
  bool hasDefault = false;
  double defaultNumber = 0;
  unsigned long attrs = 0;
};

// Keeps a field for each kind of value side by side, with type telling which one counts. Changing
// the type does not clear or convert the others.
class TestPropValue : public CCustPropValueBase {
 public:
  short GetPropType() override { return type; }
  void SetPropType(short t) override { type = t; }
  bool GetYesNo() override { return yes; }
  void SetYesNo(bool on) override { yes = on; }
  double GetNumber() override { return number; }
  void SetNumber(double n) override { number = n; }
  plat::SInt64 GetDateTime() override { return date; }
  void SetDateTime(plat::SInt64 d) override { date = d; }
  CString GetText() override { return CString(text.c_str()); }
  void SetText(const char* t) override { text = t ? t : ""; }
  long GetAddressID() override { return address; }
  void SetAddressID(long id) override { address = id; }
  CString GetPropCode() override { return CString(code.c_str(), long(code.size())); }
  bool IsPersonLevel() override { return person; }
  void SetDefinition(CCustPropBase* prop) override {
    const CString& c = prop->GetStringID();
    // Takes exactly four bytes, so the definition must have its code before it is attached. The
    // value keeps copies and no pointer: later changes to the definition do not reach it.
    code.assign(static_cast<const char*>(c), 4);
    person = prop->IsPersonLevel();
    type = prop->GetPropType();
  }
  [[nodiscard]] TestPropValue* Copy() override { return new TestPropValue(*this); }
  void StoreDB(CDBStream* s) override {
    CDBResObject::StoreDB(s);
    s->StoreShort(type);
    s->StoreBoolean(yes);
    s->StoreDouble(number);
    // The date travels as a double, which holds whole numbers exactly up to 2 to the 53rd, and
    // LoadDB converts it back.
    s->StoreDouble(double(date));
    s->StoreCString(text.c_str());
    s->StoreLong(address);
    s->StoreCString(code.c_str());
    s->StoreBoolean(person);
  }
  void LoadDB(CDBStream* s) override {
    CDBResObject::LoadDB(s);
    unsigned char b = 0;
    double d = 0;
    CString t;
    s->LoadShort(&type);
    s->LoadBoolean(&b);
    yes = b;
    s->LoadDouble(&number);
    s->LoadDouble(&d);
    date = plat::SInt64(d);
    s->LoadCString(t);
    text = static_cast<const char*>(t);
    s->LoadLong(&address);
    s->LoadCString(t);
    code = static_cast<const char*>(t);
    s->LoadBoolean(&b);
    person = b;
  }
  short type = 1;
  bool yes = false;
  double number = 0;
  plat::SInt64 date = 0;
  std::string text;
  long address = 0;
  std::string code;
  bool person = false;
};

// The reverse of SetDefinition: takes code, type and person level from a value, and leaves name,
// limits and default as they were. It is inline because the header may be included in several
// source files.
inline void TestCustProp::BorrowPropData(CCustPropValueBase* value) {
  const CString c = value->GetPropCode();
  SetStringID(c);
  type = value->GetPropType();
  person = value->IsPersonLevel();
}

constexpr unsigned short kTagTestCustomer = 49;
constexpr OSType kTypeTestCustomer = FourCC("tCus");
constexpr OSType kTestCustFileType = FourCC("Cust");

// Makes an empty value for a list to load into, and returns null for other tags.
inline CDBObject* MakeTestValue(unsigned short tag, long) { return tag == kTagCustPropValue ? new TestPropValue : nullptr; }

class TestCustomer : public CDBResObject, public CCustomerBase {
 public:
  // The maker function must be set before loading, because the list calls it to create the values
  // it reads.
  TestCustomer() : CDBResObject(kTagTestCustomer, FourCC("nada"), kTypeTestCustomer, false, true) {
    values.SetMasterProc(MakeTestValue);
  }
  // Makes a deep copy. Each customer disposes of its values when it is destroyed, so sharing the
  // pointers would dispose of them twice. The maker function is set again for this customer's own
  // list, and the cast is there to reach the source list through a non-const reference.
  TestCustomer(const TestCustomer& o) : CDBResObject(o), CCustomerBase(), defaultAddr(o.defaultAddr), spec(o.spec) {
    values.SetMasterProc(MakeTestValue);
    auto& from = const_cast<TestCustomer&>(o);
    for (long i = 1; i <= from.values.GetNumItems(); ++i) values.Append(from.values.NthItem(i)->Copy());
  }
  ~TestCustomer() override { values.DisposeItems(); }
  CString& GetName() override { return CDBResObject::GetName(); }
  long GetDefaultAddrID() override { return defaultAddr; }
  // Both code and address must match, and the first match wins. The result still belongs to the
  // customer, and null means no such value. The cast relies on the list holding nothing but
  // TestPropValue objects.
  CCustPropValueBase* FindPropValueByCode(const char* code, long addressID) override {
    for (long i = 1; i <= values.GetNumItems(); ++i) {
      auto* v = static_cast<TestPropValue*>(values.NthItem(i));
      if (v->code == code && v->address == addressID) return v;
    }
    return nullptr;
  }
  CObjectList* GetPropValueList() override { return &values; }
  void GetFileSpec(plat::FSSpec* s, long* sub) override {
    *s = spec;
    // The caller may pass null when it does not need the second result.
    if (sub) *sub = 0;
  }
  void SetFileSpec(plat::FSSpec* s, long) override { spec = *s; }
  [[nodiscard]] CCustomerBase* CopyCustomer() override { return new TestCustomer(*this); }
  [[nodiscard]] TestCustomer* Copy() override { return new TestCustomer(*this); }
  // The file spec is left out: it is set through SetFileSpec and is not part of the stored
  // customer.
  void StoreDB(CDBStream* s) override {
    CDBResObject::StoreDB(s);
    s->StoreLong(defaultAddr);
    values.StoreDB(s);
  }
  void LoadDB(CDBStream* s) override {
    CDBResObject::LoadDB(s);
    s->LoadLong(&defaultAddr);
    // Disposes of the old values first, so that loading again replaces them.
    values.DisposeItems();
    values.LoadDB(s);
  }
  long defaultAddr = 0;
  plat::FSSpec spec{};
  CObjectList values{true, false, false, false};
};

inline CDBObject* MakeTestCustomer(unsigned short tag, long) {
  return tag == kTagTestCustomer ? new TestCustomer : nullptr;
}

// A customer file holding one customer record.
class TestCustDoc : public CMultiUserDoc, public CQuietCustomerDoc {
 public:
  // Window, alerts and visibility are turned off so that the document can work unseen. The
  // customer list gets its maker function before it is registered under the customer tag.
  TestCustDoc() : CMultiUserDoc(false, 0, kTestCustFileType) {
    SetBuildsWindow(false);
    SetHidden(true);
    SetAlerts(false);
    customers.SetMasterProc(MakeTestCustomer);
    RegisterObjsList(&customers, kTagTestCustomer, true);
  }
  ~TestCustDoc() override { customers.DisposeItems(); }
  bool BorrowFileRef() override { return false; }
  void OpenFSFile(plat::FSSpec* spec) override { CMultiUserDoc::OpenFSFile(spec); }
  // Null until a file with a customer has been opened or one was added. The document keeps
  // ownership.
  CCustomerBase* GetCustObject() override {
    return customers.IsEmpty() ? nullptr : static_cast<TestCustomer*>(customers.NthItem(1));
  }
  CMultiUserDoc* GetSharedDoc() override { return this; }
  void SetChanged(bool changed) override { CMultiUserDoc::SetChanged(changed); }
  bool DoSave() override {
    // A scripted failure returns before the customer or the file is touched.
    if (failSave) return false;
    // Marks the customer as changed even if the caller did not, so that the base class save sees a
    // changed record.
    if (!customers.IsEmpty()) static_cast<TestCustomer*>(customers.NthItem(1))->SetResState(kResStateChanged, true);
    return CMultiUserDoc::DoSave();
  }
  CObjectList customers{true, true, false, false};
  bool failSave = false;
};

// The contact and customer-window layers as the tests script them.
class TestLayers : public CustPropContacts, public CustPropWindows, public AutoPropSources {
 public:
  // Registers this object for the three layers. The destructor clears them without checking who is
  // registered, so two instances should not overlap.
  TestLayers() {
    SetCustPropContacts(this);
    SetCustPropWindows(this);
    SetAutoPropSources(this);
    SetCustPropMaker([] { return new TestCustProp; });
  }
  ~TestLayers() override {
    SetCustPropContacts(nullptr);
    SetCustPropWindows(nullptr);
    SetAutoPropSources(nullptr);
    SetCustPropMaker({});
  }
  CCustPropValueBase* MakeCustPropValue() override { return new TestPropValue; }
  CCustomerBase* MakeCustomer() override { return new TestCustomer; }
  long RunEditPropDlog(CCustPropBase* prop, CObjectList*, CPropsDoc*) override {
    // Records the call first, then lets onEdit change the property as a user would, and returns
    // the scripted answer. The pointers in edited are borrowed and should not be used after their
    // properties are gone.
    edited.push_back(prop);
    if (onEdit) onEdit(prop);
    return editAnswer;
  }
  bool ContactListOpen() override { return contactListOpen; }
  bool RemovePropertyFromAllCusts(CCustPropBase* prop) override {
    // Recorded before the answer is given, so a refused removal shows up in the list too.
    removedFromCustomers.push_back(std::string(static_cast<const char*>(prop->GetStringID()), 4));
    return allowRemoval;
  }
  CQuietCustomerDoc* MakeQuietCustomerDoc(CCustomerBase* customer) override {
    // Takes ownership of the customer passed in and discards it. The new document starts empty and
    // gets its customer when it opens a file.
    delete customer;
    auto* doc = new TestCustDoc;
    // Copied when the document is made, so changing failSaves later does not affect documents
    // already handed out.
    doc->failSave = failSaves;
    ++customerDocs;
    return doc;
  }
  CPropValueEditorBase* MakePropValueEditor(CView*, short id, unsigned char flags) override {
    // Keeps the arguments of the latest call only. The editor is whatever the test supplied, null
    // by default, and is not deleted here.
    editorArgs = {id, flags};
    return editor;
  }
  std::vector<std::string> HandheldPlugInNames() override { return plugIns; }
  bool UsesSecondSalesTax() override { return secondTax; }
  // Writes through both pointers without a check, so neither may be null.
  void SalesTaxCodes(std::string* first, std::string* second) override {
    *first = "GST";
    *second = "PST";
  }
  std::vector<std::string> PriceTypeNames() override { return priceTypes; }

  std::vector<CCustPropBase*> edited;
  std::function<void(CCustPropBase*)> onEdit;
  long editAnswer = 100;
  bool contactListOpen = true;
  bool allowRemoval = true;
  std::vector<std::string> removedFromCustomers;
  bool failSaves = false;
  int customerDocs = 0;
  CPropValueEditorBase* editor = nullptr;
  std::vector<long> editorArgs;
  std::vector<std::string> plugIns;
  bool secondTax = false;
  std::vector<std::string> priceTypes{"Retail"};
};

using propstest::PropsFile;

}  // namespace custproptest
