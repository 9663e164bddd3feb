#pragma once
// The strip at the top of the address page: one cell per contact person
// (address) of the customer, in the page's address order, and a last cell
// that makes a new person. A click shows that person's address on the
// card. When the names overflow the strip, two arrow buttons at its ends
// scroll it a column at a time.

#include <string>

#include "ui/tables/CTable.h"

class C7IconButton;
class CCustAddress;

constexpr short kClassCPeopleChooser = 9126;

class CPeopleChooser : public CTable {
 public:
  // At the place of the page's left arrow, reaching to the right arrow's
  // right edge; hidden, like both arrows, until Init or the first address.
  CPeopleChooser(CCustAddress* page, C7IconButton* leftArrow, C7IconButton* rightArrow);
  ~CPeopleChooser() override;

  void* GetBasedOn(short classId) override;
  void DoCommand(long command) override;
  void UpdateMenus() override;
  void Scroll(long dh, long dv, bool redraw) override;
  void SelectRect(TableRange* cells, bool extend, bool redraw) override;
  void DrawCell(TableCell cell, Rect* r) override;
  void Hilite(TableRange* cells, bool on) override;

  // Fills the strip on first use and shows it.
  void Init();
  bool IsBuilt() const { return built; }
  // One column per address and the new-person cell, sized to their texts;
  // the arrows shown only while the columns overflow.
  void CatchUp();
  // The page showed another address: the strip is filled on the first,
  // and selects the shown one after that.
  void FollowShownAddress();
  // Selects the cell of that address and scrolls it into view; nothing
  // for 0 or an id the customer lacks.
  void ShowAddress(long id);
  // The text of a column and, through `style`, how it is drawn (5 bold
  // and underlined for the default address).
  std::string GetPersonText(short column, short* style);
  // Pixels the strip would scroll one column forward or back; 0 for none.
  long GetScrollStep(bool forward);
  void Jump(bool forward);
  bool ArrowsShown() const { return arrowsShown; }
  C7IconButton* GetLeftArrow() const { return leftArrow; }
  C7IconButton* GetRightArrow() const { return rightArrow; }

 private:
  void EnableArrows();
  // Hidden from users who may not see the customer's people.
  bool MaySeePeople() const;
  // The strip's width in pixels when the arrows are hidden.
  long ArrowSpace() const;

  CCustAddress* page;
  C7IconButton* leftArrow;
  C7IconButton* rightArrow;
  bool built = false;
  bool arrowsShown = false;
  bool selecting = false;
};
