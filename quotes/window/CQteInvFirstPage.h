#pragma once
// The first page of a quote or invoice pane: the header's name and notes.
// It is bound to the header its pane shows and follows that header through
// a successor notice and its removal; everything else asks the pane for
// its current header each time, so a page never writes into a header the
// pane has already let go.

#include "ui/controls/CTEMPLFarm.h"

class CCustHistory;
class CCustInfo;
class CCustomer;
class CCustQuoteInvBase;
class CDBResObject;
class CDialogText;
class CQuoteHeader;

class CQteInvFirstPage : public CTEMPLFarm {
 public:
  // Items of every first page's list.
  static constexpr short kNameItem = 2;
  static constexpr short kNotesItem = 11;

  // Fills the pane from item list `itemsID`: the pane's size less 2 each
  // way at (0, 0), elastic both ways, hidden.
  CQteInvFirstPage(CCustQuoteInvBase* pane, short itemsID);
  ~CQteInvFirstPage() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveProvider(CCollaborator* provider) override;

  // Binds to the pane's current header (depending on it) and shows it.
  virtual void DisplayInfo();
  virtual CQuoteHeader* GetCurrentHeader();
  virtual CCustInfo* GetDocument();
  virtual CCustomer* GetCustObject();
  virtual CCustHistory* GetHistPane();
  virtual void SortObjects(unsigned char scroll);
  virtual void RefreshObjectCell(CDBResObject* object, short column);
  // The name and notes go into the pane's current header.
  virtual void CollectData();
  virtual void BuildAfterActivate();

  CQuoteHeader* GetBoundHeader() const { return boundHeader; }
  CCustQuoteInvBase* GetQuotePane() const { return pane; }
  CDialogText* GetNameField() const { return nameField; }
  CDialogText* GetNotesField() const { return notesField; }

 protected:
  // Marks the pane's record changed.
  void MarkChanged();

  CCustQuoteInvBase* pane;  // the enclosure and supervisor; not owned
  CQuoteHeader* boundHeader = nullptr;  // depended upon; not owned
  CDialogText* nameField = nullptr;     // views of the list
  CDialogText* notesField = nullptr;
  bool displaying = false;
};
