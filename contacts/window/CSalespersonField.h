#pragma once
// The salesperson of an address, memo or document: a popup of the office's
// users with a "none" item first, a button that picks the local user and a
// title. The field shows and answers a user number; a choice the user makes
// is broadcast as 2063 so that the owner records the change.

#include "framework/views/CPane.h"

class C7IconButton;
class CBroadcastPop;
class CCustInfo;
class CPropsDoc;
class CTitlePane;

constexpr short kClassCSalespersonField = 9122;
constexpr short kSalespeopleMenu = 2043;
// Broadcast to the field's dependents when the user chose a salesperson.
constexpr long kSalespersonChanged = 2063;
// The me button's command: the local user becomes the salesperson.
constexpr long kCmdSalespersonMe = 3075;

class CSalespersonField : public CPane {
 public:
  // `width` wide and 33 high at (left, top) of the enclosure; sizes
  // unscaled.
  CSalespersonField(CView* enclosure, long width, long left, long top);
  ~CSalespersonField() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void DoCommand(long command) override;

  // The popup alone, at the field's top left.
  void HideTitleAndButton();
  // Refills the popup from the properties file's users, the editor's items
  // after them.
  void BuildSalesPersonPop();
  // A number no live user has shows "none" but is kept: collecting gives it
  // back until the user chooses.
  void DisplayData(unsigned long userNumber);
  unsigned long CollectDataNum() const { return chosen; }

  CBroadcastPop* GetPopup() const { return popup; }
  C7IconButton* GetMeButton() const { return meButton; }
  CTitlePane* GetTitle() const { return title; }

 private:
  // The editor over the document of the field's window, run modally.
  void RunEditor();

  CBroadcastPop* popup = nullptr;  // a subview
  bool displaying = false;
  unsigned long chosen = 0;
  CTitlePane* title = nullptr;      // a subview, or null
  C7IconButton* meButton = nullptr;  // a subview, or null
};

// Fills a salespeople popup: "none", then the live users of the properties
// file in its order, a login user's name marked as such; with `keepOwn` the
// last two items of menu 2043 (the editor) follow.
void BuildThisSalesPersonPop(CBroadcastPop* popup, unsigned char keepOwn);
void BuildThisSalesPersonPop(CBroadcastPop* popup, CPropsDoc* props, unsigned char keepOwn = 0);
// The 1-based position of the user among the listed (live) users, 0 when
// not listed; and the listed user at a position.
long ListedUserPosition(CPropsDoc* props, unsigned long userNumber);
long ListedUserCount(CPropsDoc* props);
unsigned long ListedUserNumber(CPropsDoc* props, long position);
