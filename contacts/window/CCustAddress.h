#pragma once
// The customer window's first page: the customer's name and code and one of
// its addresses at a time. An address is also a contact person, so the card
// holds a title, names and a job beside the postal fields, numbers, e-mail
// addresses, web site, notes and salesperson. The page writes its edits back
// into the document's working customer and keeps the shown address by its
// record id, since the address list is re-sorted whenever the contact menu
// is rebuilt.

#include <memory>

#include "contacts/window/CCustPane.h"
#include "framework/core/CString.h"

class C7IconButton;
class CAddress;
class CAddressHotLink;
class CAddressCard;
class CBroadcastPop;
class CCustHistory;
class CCustProfile;
class CDialogTextFix;
class CDragIcon;
class CEMailList;
class CPhoneLine;
class CPeopleChooser;
class CPhoneList;
class CPresetChoiceField;
class CSalespersonField;
class CSplitWindowPane;
class CToggleWind;
class CView;

constexpr short kClassCCustAddress = 9120;
constexpr short kAddressPageItems = 1011;
constexpr short kAddressCardItems = 1015;
// The contact menu: one item per address.
constexpr short kContactMenuID = 232;

// The fields the duplicate check of a new customer compares, by their
// names' entries in string list 2008.
enum : short {
  kDupName = 1,
  kDupCode = 2,
  kDupContact = 3,
  kDupPhone = 7,
  kDupEMail = 9,
  kDupWebSite = 10,
  kDupAddress = 13,
  kDupDomains = 29,
};

class CCustAddress : public CCustPane {
 public:
  // Page 0 of a customer window.
  CCustAddress(CToggleWind* window, unsigned char mergeProfile);
  // The left side of a split pane, with the history on the right.
  CCustAddress(CSplitWindowPane* split, unsigned char mergeProfile);
  ~CCustAddress() override;

  void* GetBasedOn(short classId) override;

  // ---- The page protocol.
  void DisplayData() override;
  void CollectData() override;
  // The header fields: company name and code.
  void DisplayCustomer();
  // False when an e-mail line, the title, the job or a profile refused.
  bool PaneValidate();
  // As PaneValidate, without the profiles.
  bool AddressValidate();
  // The company name is required unless suspended.
  void SuspendValidation(unsigned char suspend);

  // ---- The working customer.
  void DependUponCustomer(CCustomer* customer);
  void CancelCustomerDependency();
  bool IsDepending() const { return depending; }
  // Holding stops contact-menu rebuilds while another user's records are
  // merged in; releasing rebuilds once.
  void HoldRebuilding(bool hold);

  // ---- The shown address.
  void ChangeAddressID(long id);
  long GetShownAddressID() const { return shownAddressID; }
  CAddress* GetShownAddress() const { return shownAddress; }
  // 1-based in the sorted list; 0 when none is shown.
  long GetShownAddressIndex();
  // Shows the address at a 1-based index; false when there is none.
  bool SelectAddressIndex(long index);
  // The document gave a new address its final id.
  void AddressIDChanged(long oldID, long newID);
  // Selects a line of the phone list, or of the fax list.
  void SelectPhoneFax(long line, unsigned char fax);

  // ---- Menus and rights.
  // Sorts the addresses and refills menu 232.
  void BuildContactMenu();
  void SetViewRestrictions();
  // The history pane's object menu, in the split layout.
  void AddMenus();
  void RemoveMenus();

  // ---- What the document reads when it saves.
  bool GetNewEMailsFlag() const { return newEMails; }
  void SetNewEMailsFlag(bool on) { newEMails = on; }
  CString GetCompanyField();
  CString GetFirstNameField();
  CString GetLastNameField();
  // What the user changed of the customer itself since the last save:
  // 1 the company name, 2 the code. The document reads and clears it.
  unsigned long GetCustomerLogBits() const { return customerLog; }
  void ClearCustomerLogBits() { customerLog = 0; }

  // ---- Held panes (null when the layout has none).
  CCustHistory* GetHistoryPane() const { return historyPane; }
  CCustProfile* GetCompanyProfile() const { return companyProfile; }
  CCustProfile* GetPersonProfile() const { return personProfile; }
  CSplitWindowPane* GetSplitPane() const { return splitPane; }
  CAddressCard* GetAddressCard() const { return card; }
  // The strip of contact persons at the top of the page.
  CPeopleChooser* GetPeopleChooser() const { return chooser; }

  // ---- The arrangements of the postal fields.
  // The post code after or before the town, as the customer keeps it.
  void SwapPanes();
  // The town field of the state arrangement shown or hidden for the
  // customer's has-state flag.
  void FixState();
  // Whether the office's region lays addresses out with a state line.
  static bool LocaleHasStateLayout();

  // ---- The e-mail list.
  // Only after a line was edited: each filled line is read as an address
  // and keeps the bare address; false, with the line selected and the user
  // told, at the first line that is none.
  bool EMailValidate();
  // A new message to the line's address, from the card's names and the
  // company; nothing for an empty line.
  void CreateNewEMail(CPhoneLine* line);
  // A click of a line's or the web site's own-domain button.
  void OwnDomainChanged(C7IconButton* button);
  CEMailList* GetEMailList() const { return emailList; }
  C7IconButton* GetWebDomainButton() const { return webDomainButton; }

  // ---- The duplicate check of a customer not yet stored (field codes are
  // the entries of string list 2008: 1 name, 2 code, 3 contact, 7 phone,
  // 9 e-mail, 10 web site, 13 postal address, 29 own domains).
  // Compares the customer's texts of `field` with the open contact list's
  // customers; when one matches, the user may go on, stop, or stop and look
  // at the listed customer (both stops raise the silent cancel, 1).
  void CheckDuplicates(short field, CCustomer* customer);
  // Whether `text` matches the listed customer in `field`.
  bool FindDuplicateCust(CCustomer* listed, CString& text, short field);

  // ---- Post-code completion (CCustAddressPostCode.cpp).
  // Live: the town and state of the first listed address whose post code
  // begins with `postCode`, left in GetFoundTown/GetFoundState (both empty
  // when none). False only when the user's key or click interrupted the
  // search; then the found texts are not to be used.
  static bool FindTown(const char* postCode, CDialogTextFix* postCodeField);
  static const CString& GetFoundTown();
  static const CString& GetFoundState();
  // The interruption poll of FindTown: true while the search may go on.
  static bool NoUser(CDialogTextFix* postCodeField, long* nextCheck);
  // The field takes the focus with its text selected.
  static void TabToField(CDialogTextFix* field);
  // The chosen post-code plug-in's answer for the post code, written into
  // the card's fields and the phone and fax lists.
  void FillPostCode(CDialogTextFix* postCode, CDialogTextFix* line1, CDialogTextFix* line2,
                    CDialogTextFix* stateOrTown, CDialogTextFix* town, CPhoneList* phones, CPhoneList* faxes);

  // ---- The view tree.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void SetChanged(bool changed) override;
  void DoCommand(long command) override;
  void UpdateMenus() override;
  bool BecomeGopher(bool become) override;
  void Show() override;
  void Hide() override;
  void Activate() override;
  void ChangeSize(Rect* delta, bool redraw) override;
  void DrawAll(Rect* area) override;
  void DoTab(bool forward) override;
  void RemoveProvider(CCollaborator* provider) override;

 private:
  void CCustAddressX(unsigned char mergeProfile, CSplitWindowPane* split);
  CCustomer* ShownCustomer();
  bool IsNameField(CBureaucrat* view) const;
  bool IsAddressField(CView* view) const;
  void AttachShownAddress(CAddress* address);
  void DetachShownAddress();
  bool AddressIsStored(CAddress* address);
  bool IsNewCustomer();
  void MarkHeaderChanged();
  void LogAddressChange(unsigned long bits);
  bool CheckRight(long id, bool change);
  bool ValidateBeforeChange();
  void FocusFirstName();
  void NoteFirstNameTyping();
  void SplitTypedName();
  void WriteBackNames();
  void ShowNewAddress(CAddress* address);
  void CopyContact(bool all);
  void PasteAddress();
  void DeleteShownAddress();
  void DialList(bool fax);
  void ArrangeForStateLocale();
  void BuildPeopleChooser();
  // The card and page fields following a width change of the page.
  void FollowWidthChange(long change);
  void BuildProfiles(CToggleWind* window, short* minHeight);
  void DisplayAddress();
  void CollectAddress();
  void CollectAddressFields(long index);
  // After collecting: the duplicate checks the user's switches ask for, a
  // stored customer's only its code, and only when its header changed.
  void CheckCollectedDuplicates(CCustomer* customer);
  void CheckEmptyAddresses();
  void CheckToChangeOtherAddresses();
  void DeleteAddress(CAddress* address);
  void SetHotLink();
  // The live completion of the town from the typed post code.
  void CompleteTown();

  CDialogTextFix* notesField = nullptr;
  CDialogTextFix* firstNameField = nullptr;
  CDialogTextFix* lastNameField = nullptr;
  CDialogTextFix* companyField = nullptr;
  CDialogTextFix* codeField = nullptr;
  CDialogTextFix* webSiteField = nullptr;
  CDialogTextFix* addr2Field = nullptr;
  CDialogTextFix* postCodeField = nullptr;
  CDialogTextFix* townField = nullptr;
  CDialogTextFix* stateOrTownField = nullptr;
  CDialogTextFix* addr1Field = nullptr;
  CDialogTextFix* countryField = nullptr;
  CSalespersonField* salespersonField = nullptr;
  CPresetChoiceField* titleField = nullptr;
  CPresetChoiceField* jobField = nullptr;
  CPhoneList* phoneList = nullptr;
  CPhoneList* faxList = nullptr;
  CEMailList* emailList = nullptr;
  C7IconButton* webDomainButton = nullptr;
  CAddressCard* card = nullptr;
  CPeopleChooser* chooser = nullptr;
  CCustProfile* companyProfile = nullptr;
  CCustProfile* personProfile = nullptr;
  CCustHistory* historyPane = nullptr;
  CSplitWindowPane* splitPane = nullptr;
  CDragIcon* dragIcon = nullptr;
  std::unique_ptr<CAddressHotLink> hotLink;
  CAddress* shownAddress = nullptr;
  long shownAddressID = 0;
  unsigned long customerLog = 0;
  int rebuildHold = 0;
  bool rebuildPending = false;
  bool townWasEmpty = false;
  bool windowWasInactive = false;
  bool postCodeTyped = false;
  bool buttonGuard = false;
  bool newEMails = false;
  bool listChangeGuard = false;
  bool firstDisplay = true;
  bool stateCleared = false;
  bool addressChanged = false;
  bool emailChanged = false;
  bool addressFieldsHadFocus = false;
  bool depending = false;
  bool validationSuspended = false;
  bool firstNameTyped = false;
};

// Sets the text of the field with `itemID` in `view` (the view itself for
// 0) only when it differs, so an unchanged field keeps its selection and
// broadcasts nothing; `force` sets it anyway.
void CheckFieldContent(unsigned char force, CView* view, short itemID, const char* text);

// Empties menu `menuID` but for its first `keep` items, then adds one item
// per address in index order: the whole contact, marked for the default and
// the delivery address.
void PreBuildAddrPopup(long menuID, CCustomer* customer, short keep);
void PreBuildAddrPopup(CBroadcastPop* popup, CCustomer* customer, short keep);

// Sorts the customer's addresses by whole contact, ignoring case, the
// unnamed ones last.
void SortCustomerAddresses(CCustomer* customer);
