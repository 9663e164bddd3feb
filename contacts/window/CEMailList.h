#pragma once
// The e-mail addresses of the shown address: one editable line each and an
// empty last line for a new one, as the phone list has them. A filled line
// carries three buttons: a new e-mail to the address, the customer's short
// list, and the address's domain as one of the customer's own domains.

#include <vector>

#include "ui/tables/CPhoneList.h"

class C7IconButton;
class CCustAddress;
class CCustomer;
class CEMailList;
class CScrollPane;

constexpr short kEMailPromptIndex = 100;
// A line's new-e-mail button.
constexpr long kCmdNewEMailToLine = 3077;

class CEMailLine : public CPhoneLine {
 public:
  // A phone line 3 units less high and 1 lower than asked, 25 units in from
  // the list's left and 2 below `top`, narrowed by 72 for the buttons.
  CEMailLine(CEMailList* list, long width, long height, long top);
  ~CEMailLine() override;

  void DoCommand(long command) override;
  void ChangeSize(Rect* delta, bool redraw) override;
  void SetLastField(bool last) override;
  void MoveUp(long distance) override;
  void SetLocked(bool locked) override;
  void Hide() override;

  C7IconButton* GetDomainButton() const { return domainButton; }
  C7IconButton* GetShortListButton() const { return shortListButton; }
  C7IconButton* GetNewEMailButton() const { return newEMailButton; }

 private:
  friend class CEMailList;
  void LayoutButtons();
  // The buttons are the list's subviews: they go before the list deletes
  // its subviews, whose order their going would shift.
  void DeleteButtons();
  // Whether the new-e-mail button has a window to show its message in.
  static bool CanShowNewEMail();

  CEMailList* emailList;
  C7IconButton* domainButton = nullptr;     // owned
  C7IconButton* shortListButton = nullptr;  // owned
  C7IconButton* newEMailButton = nullptr;   // owned
  bool lastLine = false;
};

class CEMailList : public CPhoneList {
 public:
  CEMailList(CScrollPane* scrollPane, CCustAddress* page);
  ~CEMailList() override;

  // The lines become the e-mail text of the customer's address `index`,
  // their buttons the short-list flags and own domains.
  void DisplayData(CCustomer* customer, long index);
  // The address's e-mail text becomes the lines joined by returns; the
  // short-list flags and own domains follow the buttons.
  void CollectData(CCustomer* customer, long index);
  CCustAddress* GetPage() const { return page; }

  CPhoneLine* MakeNewField(long width, long height, long v) override;
  void Draw(Rect* area) override;

  // Every line whose address has that domain takes the state.
  void OwnDomainChanged(const char* domain, unsigned char state);
  bool IsDomainButton(C7IconButton* button);
  bool IsShortListButton(C7IconButton* button);
  // The line owning the own-domain button, or null.
  CEMailLine* GetLineByDomainButton(C7IconButton* button);
  CEMailLine* GetEMailLine(long n);

 private:
  friend class CEMailLine;
  CCustAddress* page;
  std::vector<CEMailLine*> lines;  // every line made and not yet deleted
};
