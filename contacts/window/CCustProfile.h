#pragma once
// The profile page: the customer's custom property values. In the window
// it is page 2 and lists every value; placed inside the address page it
// lists either the company-level values (address 0) or the person-level
// values of the address on show. Until its table lands it is an empty page
// that accepts whatever it is asked to show and refuses nothing.

#include "contacts/window/CCustPane.h"
#include "framework/core/Toolbox.h"

class CDBObject;
class CTEMPLFarm;
class CToggleWind;

constexpr short kClassCCustProfile = 9160;
// The page's dialog items.
constexpr short kCustProfileItems = 1014;

class CCustProfile : public CCustPane {
 public:
  // Page 2 of the customer window.
  explicit CCustProfile(CToggleWind* window);
  // Inside the address page, on `rect` (the farm's coordinates) of the
  // template pane; a null colour is the panel grey.
  CCustProfile(CTEMPLFarm* farm, Rect* rect, RGBColor* colour);
  ~CCustProfile() override;

  void* GetBasedOn(short classId) override;

  // The document has a (new) working customer, or drops it.
  void DependUponCustomer(CCustomer* customer);
  void CancelCustomerDependency();

  // The address filter of the embedded form: 0 company-level values, else
  // the person-level values of that address.
  void SetAddressID(long id);
  long GetAddressID() const { return addressFilter; }
  bool IsEmbedded() const { return embedded; }
  RGBColor GetPanelColour() const { return panelColour; }

  // Held while the document adds or removes another user's record.
  void SetBuildList(unsigned char building);
  // Aligns the customer's values with the office's definitions.
  void CheckPropLinks();
  // An object left the customer: its line goes.
  void CheckToRemoveDisplay(CDBObject* object);
  // The address popups follow the address page's contact menu.
  void BuildAddressMenus();

  bool PaneValidate();
  void CollectData() override;

 private:
  CCustomer* customer = nullptr;  // not owned: the document's working copy
  bool embedded = false;
  long addressFilter = 1;
  bool building = false;
  RGBColor panelColour{};
};
