#pragma once
// A check box whose title the pane draws itself in small type; the platform
// control keeps an empty title.

#include <string>

#include "ui/controls/CCheckBox.h"

class CCheckBoxSmall : public CCheckBox {
 public:
  // `title` is emptied: the pane holds the text from SetTitle on. The kind
  // is always a check box's.
  CCheckBoxSmall(long width, long height, long h, long v, StringPtr title, bool visible, short kind,
                 CView* enclosure, CBureaucrat* supervisor);
  ~CCheckBoxSmall() override = default;

  void SetTitle(ConstStringPtr title) override;
  void Draw(Rect* area) override;
  void SetWantsClicks(bool wants) override;

  const std::string& GetOwnTitle() const { return ownTitle; }

  static constexpr short kTitleSize = 10;
  static constexpr long kTitleLeft = 19;
  static constexpr long kTitleBaseline = 13;

 private:
  std::string ownTitle;
};
