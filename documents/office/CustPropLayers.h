#pragma once
// What the custom properties need of classes that belong to higher layers:
// a property's value in a customer's file and the customer record (the
// contact records layer), the definition dialog and the contact list (the
// contact layers), the customer document opened without a window for a
// quiet change and the value editor (the customer window layer), and what
// the automatic definitions are kept in step with (installed handheld
// plug-ins, the locale's sales taxes, the price types). Each layer
// implements its class and registers its one instance at start-up; until
// then the calls that need it do nothing or refuse.

#include <string>
#include <vector>

#include "platform/types.h"
#include "documents/office/PropsLayerObjects.h"

class CCustPropValueBase;
class CMultiUserDoc;
class CObjectList;
class CPropsDoc;
class CView;

constexpr unsigned short kTagCustPropValue = 87;

// Property types.
constexpr short kPropYesNo = 1;
constexpr short kPropNumber = 2;
constexpr short kPropDateTime = 3;
constexpr short kPropText = 4;

// Attribute bits of a definition.
constexpr unsigned long kPropAttr1 = 1;
constexpr unsigned long kPropAttr2 = 2;

// One definition's value for a customer (address 0) or one of its people.
class CCustPropValueBase : public CDBResObject {
 public:
  CCustPropValueBase() : CDBResObject(kTagCustPropValue, FourCC("nada"), FourCC("cPrv"), false, false) {}
  virtual short GetPropType() = 0;
  virtual void SetPropType(short type) = 0;
  virtual bool GetYesNo() = 0;
  virtual void SetYesNo(bool on) = 0;
  virtual double GetNumber() = 0;
  virtual void SetNumber(double number) = 0;
  // Seconds since 1904, local time.
  virtual plat::SInt64 GetDateTime() = 0;
  virtual void SetDateTime(plat::SInt64 seconds) = 0;
  virtual CString GetText() = 0;
  virtual void SetText(const char* text) = 0;
  // 0 for the company.
  virtual long GetAddressID() = 0;
  virtual void SetAddressID(long id) = 0;
  // The value's copy of its definition.
  virtual CString GetPropCode() = 0;
  virtual bool IsPersonLevel() = 0;
  // Takes over the definition's code and level.
  virtual void SetDefinition(CCustPropBase* prop) = 0;
};

// A customer of a contact file, as far as its property values go.
class CCustomerBase {
 public:
  virtual ~CCustomerBase() = default;
  // The stored object's name.
  virtual CString& GetName() = 0;
  virtual long GetDefaultAddrID() = 0;
  // The value with that code at that address (0 the company), or null.
  virtual CCustPropValueBase* FindPropValueByCode(const char* code, long addressID) = 0;
  // Owns its values.
  virtual CObjectList* GetPropValueList() = 0;
  virtual void GetFileSpec(plat::FSSpec* spec, long* subFileID) = 0;
  virtual void SetFileSpec(plat::FSSpec* spec, long subFileID) = 0;
  [[nodiscard]] virtual CCustomerBase* CopyCustomer() = 0;
};

// The document of one customer, opened on its file without a window and
// quietly, to change the customer and save it.
class CQuietCustomerDoc {
 public:
  virtual ~CQuietCustomerDoc() = default;
  virtual void OpenFSFile(plat::FSSpec* spec) = 0;
  // The customer as read from the file.
  virtual CCustomerBase* GetCustObject() = 0;
  // The shared file it opened, whose rights are asked before a change.
  virtual CMultiUserDoc* GetSharedDoc() = 0;
  virtual void SetChanged(bool changed) = 0;
  virtual bool DoSave() = 0;
};

// The editor of one property value inside a dialog; a pane of its
// enclosure, which owns it.
class CPropValueEditorBase {
 public:
  virtual ~CPropValueEditorBase() = default;
  virtual void DisplayData(CCustPropValueBase* value, CCustPropBase* prop) = 0;
  virtual void CollectData(CCustPropValueBase* value) = 0;
};

// The contact layers.
class CustPropContacts {
 public:
  virtual ~CustPropContacts() = default;
  [[nodiscard]] virtual CCustPropValueBase* MakeCustPropValue() = 0;
  // An empty customer, to be pointed at its file.
  [[nodiscard]] virtual CCustomerBase* MakeCustomer() = 0;
  // The definition dialog on the definition and the property list; answers
  // the command that ended it, 100 for OK.
  virtual long RunEditPropDlog(CCustPropBase* prop, CObjectList* props, CPropsDoc* doc) = 0;
  virtual bool ContactListOpen() = 0;
  // Removes the property's values from every customer; false when refused.
  virtual bool RemovePropertyFromAllCusts(CCustPropBase* prop) = 0;
};

// The customer window layer.
class CustPropWindows {
 public:
  virtual ~CustPropWindows() = default;
  // For a copy of `customer` (taken), with the load mask of a quiet change.
  [[nodiscard]] virtual CQuietCustomerDoc* MakeQuietCustomerDoc(CCustomerBase* customer) = 0;
  virtual CPropValueEditorBase* MakePropValueEditor(CView* enclosure, short editorID, unsigned char flags) = 0;
};

// What the automatic definitions' choices follow.
class AutoPropSources {
 public:
  virtual ~AutoPropSources() = default;
  // Empty when none is installed.
  virtual std::vector<std::string> HandheldPlugInNames() = 0;
  virtual bool UsesSecondSalesTax() = 0;
  virtual void SalesTaxCodes(std::string* first, std::string* second) = 0;
  virtual std::vector<std::string> PriceTypeNames() = 0;
};

// Not owned; null until the layer registers itself.
void SetCustPropContacts(CustPropContacts* contacts);
CustPropContacts* GetCustPropContacts();
void SetCustPropWindows(CustPropWindows* windows);
CustPropWindows* GetCustPropWindows();
void SetAutoPropSources(AutoPropSources* sources);
AutoPropSources* GetAutoPropSources();
