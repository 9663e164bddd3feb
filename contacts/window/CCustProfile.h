#pragma once
// The profile page: the customer's custom property values, one line each
// (name, address for a person-level value, an editor), and below them the
// add line offering the properties the customer lacks. In the window it is
// page 2 and lists every value; placed inside the address page it lists
// either the company-level values (address 0) or the person-level values
// of the address on show.

#include "contacts/window/CCustPane.h"
#include "framework/core/Toolbox.h"
#include "store/objects/CDBObject.h"
#include "ui/tables/CDragTable.h"

class CBroadcastPop;
class CCustProp;
class CCustPropValue;
class CCustProfile;
class CDBStream;
class CDip;
class CDragCats;
class CNeedScroll;
class CNewPropPop;
class CObjectList;
class CPropValueEditor;
class CTEMPLFarm;
class CToggleWind;
class CProfileTable;

constexpr short kClassCCustProfile = 9160;
constexpr short kClassCProfileTable = 9164;
constexpr short kClassCValueLine = 9165;
// The page's dialog items.
constexpr short kCustProfileItems = 1014;
// The right that covers seeing and changing custom property values.
constexpr long kProfileRight = 3000;
// The page's commands: add a property, help.
constexpr long kCmdAddProperty = 2000;
constexpr long kCmdProfileHelp = 1998;
// Drag flavours of definitions and of values.
constexpr unsigned long kFlavourPropDefs = FourCC("CPrp");
constexpr unsigned long kFlavourPropValues = FourCC("CPrv");

// One line of the page: a value with its panes, or (value null) the add
// line. Never stored. It owns its panes until the page clears them.
class CValueLine : public CDBObject {
 public:
  CValueLine(CCustPropValue* value, CProfileTable* table);
  ~CValueLine() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;
  // The value's clip data; none for the add line.
  void GetClipData(CDBStream* stream) override;

  // Lays the line's panes out on `row` (from 0).
  void ResetLine(short row);
  // Forgets the panes (the view tree deletes them with the page).
  void NULLViews();
  // The address popup set to the value's address.
  void ShowAddress();

  CCustPropValue* GetValue() const { return value; }
  CBroadcastPop* GetAddressPopup() const { return addressPopup; }
  CNewPropPop* GetNewPropPopup() const { return newPropPopup; }
  CPropValueEditor* GetEditor() const { return editor; }

 private:
  CCustPropValue* value;  // the customer's; null on the add line
  CBroadcastPop* addressPopup = nullptr;
  CNewPropPop* newPropPopup = nullptr;
  CProfileTable* table;
  CPropValueEditor* editor = nullptr;
};

// The lines of the page, one cell selected at a time.
class CProfileTable : public CDragTable {
 public:
  CProfileTable(CView* enclosure, CCustProfile* profile, long width, long height);
  ~CProfileTable() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void ChangeSize(Rect* delta, bool redraw) override;
  void DrawCell(TableCell cell, Rect* cellRect) override;
  // Never over the editors' column; the address popup drawn again over it.
  void Hilite(TableRange* cells, bool on) override;
  bool Validate() override;
  void DragObjects(Point where, long when) override;
  bool DoObjectClear(CDBObject* obj) override;

  // Sorts the lines and lays each out on its new row.
  void SortObjects();
  CCustProfile* GetProfile() const { return profile; }
  CDip* GetColourEnvirons() const { return colour; }
  void SetBuilding(bool on) { building = on; }
  bool IsBuilding() const { return building; }
  bool IsDragging() const { return dragging; }

 private:
  bool dragging = false;
  CCustProfile* profile;
  bool building = false;
  CDip* colour = nullptr;  // appended to the environments, which own it
};

// Order of lines: the add line last; company level first, then ascending
// address id; within one address by name ignoring case.
short CProfileTable_CompareObjects(CDBObject* first, CDBObject* second);
// Whether the line's value is the `value` given (FirstSuccess1): used to
// find the line whose value is no longer in the customer's list.
bool CProfileTable_ContainsProp(void* line, long list);

class CCustProfile : public CCustPane {
 public:
  // Page 2 of the customer window.
  explicit CCustProfile(CToggleWind* window);
  // Inside the address page, on `rect` (the farm's coordinates) of the
  // template pane; a null colour is the panel grey. Hidden until
  // SetAddressID.
  CCustProfile(CTEMPLFarm* farm, Rect* rect, RGBColor* colour);
  ~CCustProfile() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  // The customer going (its document may delete it before its window)
  // leaves the page without it.
  void RemoveProvider(CCollaborator* provider) override;
  void SetChanged(bool changed) override;
  void DoCommand(long command) override;
  void UpdateMenus() override;
  void Show() override;
  void Activate() override;
  void CollectData() override;

  // The document has a (new) working customer, or drops it.
  void DependUponCustomer(CCustomer* customer);
  void CancelCustomerDependency();
  CCustomer* GetShownCustomer() const { return customer; }

  // The address filter of the embedded form: 0 company-level values, else
  // the person-level values of that address.
  void SetAddressID(long id);
  long GetAddressID() const { return addressFilter; }
  bool IsEmbedded() const { return embedded; }
  RGBColor GetPanelColour() const { return panelColour; }

  // Held while the document adds or removes another user's record.
  void SetBuildList(unsigned char building);
  bool IsBuildingList() const;
  // Aligns the customer's values with the office's definitions (once until
  // the definitions change).
  void CheckPropLinks();
  // An object left the customer: its line goes.
  void CheckToRemoveDisplay(CDBObject* object);
  // The address popups follow the address page's contact menu.
  void BuildAddressMenus();
  // Moves the focus to the next or previous line's editor; whether a field
  // took it (in the embedded form with `wrap`, the address page's own tab).
  bool DoTabToLine(unsigned char forward, unsigned char wrap);

  // The page's own check after the window's; PaneValidate the date limits.
  bool Validate();
  bool PaneValidate();

  // A dropped or pasted definition (86) or value (87) adds its property
  // with the office's default; always 0.
  long Install1Clone(unsigned short classTag, Point* where, long* context, CDBStream* stream);
  // Adds a value of the office's definition with the property's code.
  void AppendNewProp(CCustProp* property);

  // ---- Inside the page.
  void DoBuildList();
  void CheckAddLine(CCustPropValue* value);
  CProfileTable* GetTable() const { return table; }
  CObjectList* GetLines() const { return lines; }
  CNeedScroll* GetScrollPane() const { return scrollPane; }
  bool IgnoringAddressPopups() const { return ignoreAddressPopups; }
  void SetIgnoreAddressPopups(bool on) { ignoreAddressPopups = on; }
  // Whether the user may change the profile (right 3000, silently).
  bool MayChange();
  CValueLine* FindLine(CCustPropValue* value);
  // Takes the line out of the list and deletes it.
  void RemoveLine(CValueLine* line);

 private:
  void Construct();
  void ApplyPrivileges();
  void DeleteLines();
  void AddPropertyByDialog();
  // A selected line whose definition is gone puts it back (when allowed).
  void RestoreMissingDefinition();

  CProfileTable* table = nullptr;
  CObjectList* lines = nullptr;  // owns the lines
  bool linksAligned = false;
  bool ignoreAddressPopups = false;
  bool embedded = false;
  long addressFilter = 1;
  RGBColor panelColour{};
  CNeedScroll* scrollPane = nullptr;
  bool built = false;
  bool validating = false;
  CCustomer* customer = nullptr;  // not owned: the document's working copy
};

// Whether a drag onto the customer carries property definitions or values.
bool CCustProfile_DragIsValid(CDragCats* drag);
