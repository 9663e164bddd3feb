#pragma once
// Choosing a custom property the customer (or a product) does not have
// yet: the add line's popup of the profile page, and the modal list the
// add command and the product window's property table run. Both offer the
// same properties.

#include "framework/core/Toolbox.h"
#include "ui/controls/CBroadcastPop.h"
#include "ui/dialogs/CChooseDir.h"

class CCustomer;
class CCustProfile;
class CCustProp;
class CCustPropBase;
class CObjectList;
class CScrollPane;
class CView;

constexpr short kClassCChooseProp = 9166;
constexpr short kClassCNewPropPop = 9167;
// The menu of the add line's popup (its items are made as it opens).
constexpr short kNewPropMenu = 2046;

// What a chooser asks of an entry of the existing list.
struct ChoosePropExclusion {
  unsigned char personLevel = 0;  // values for one address
  long addressID = 0;
  unsigned char candidatePerson = 0;
  const char* candidateCode = nullptr;
};

// True when `entry` (a value or a definition of the existing list) rules
// the candidate of `information` (a ChoosePropExclusion*) out; for
// CObjectList::FirstSuccess1.
bool CChooseProp_DontInclude(void* entry, long information);
// Whether a chooser offers `property`: not deleted, not ruled out by the
// existing list, and a person-level one only with an address left for it
// (always without a customer).
bool ChoosePropOffered(CCustPropBase* property, CObjectList* existing, unsigned char personLevel, long addressID,
                       CCustomer* customer);
// The first address, in the customer's order, without a value of `code`;
// 0 when each has one.
long FindUnusedAddrID(CCustomer* customer, const char* code);
// The modal list; the chosen definition (the office's) or null.
CCustProp* AddNewProp(CObjectList* existing, unsigned char personLevel, long addressID, CCustomer* customer);

// The dialog's list of offered properties: name and type. The supervisor
// (the choose dialog) hears its selection, which enables OK, and its keys
// and double clicks, which end the dialog.
class CChooseProp : public CChoosePane {
 public:
  CChooseProp(CScrollPane* pane, CBureaucrat* supervisor, CObjectList* existing, unsigned char personLevel,
              long addressID, CCustomer* customer);
  ~CChooseProp() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void Prepare() override;
  std::string GetCellText(TableCell cell, short width) override;

  void MakeDisplayList();
  CObjectList* GetShown() const { return shown; }

 private:
  CObjectList* existing;  // not owned
  CObjectList* shown = nullptr;
  unsigned char personLevel;
  long addressID;
  CCustomer* customer;  // not owned
};

// The add line's popup: always titled the same; its menu the properties
// the page's customer may still be given.
class CNewPropPop : public CBroadcastPop {
 public:
  CNewPropPop(CView* table, long h, long v, long width, CCustProfile* profile);
  ~CNewPropPop() override;

  void* GetBasedOn(short classId) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void NewMenuSelection(short item) override;
  std::string GetDrawString() override;

  // Rebuilds the menu; active exactly when something is offered.
  void CheckProps();
  CObjectList* GetOffered() const { return offered; }

 private:
  CObjectList* offered = nullptr;
  CCustProfile* profile;  // not owned
  bool selecting = false;
};
