#pragma once
// The small popup at the right end of a column header that chooses the
// field the column shows, drawn by a platform popup button when it has one,
// else as its icon.

#include "ui/controls/CPopupPane.h"
#include "ui/tables/CArrowPopupButtonControl.h"

constexpr short kHeaderPopIcon = 3025;

class CHeaderPop : public CArrowPopupPane {
 public:
  CHeaderPop(short menuID, CView* enclosure, CBureaucrat* supervisor, long h, long v, bool scaled);
  ~CHeaderPop() override = default;

  void Prepare() override;
  void RemoveSubview(CView* view) override;
  void Draw(Rect* area) override;
  void SetTextFont(short font, short size) {
    fontNumber = font;
    fontSize = size;
  }
  CArrowPopupButtonControl* GetArrowButton() const { return arrowButton; }

 protected:
  short fontNumber = 0;
  short fontSize = 12;
  bool scaled = true;
  CArrowPopupButtonControl* arrowButton = nullptr;  // a subview
};
