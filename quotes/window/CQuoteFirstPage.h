#pragma once
// The quote's first page: the header's name and notes, shown when the
// quote pane's switcher stands at its first extra page.

#include "quotes/window/CQteInvFirstPage.h"

class CQuoteFirstPage : public CQteInvFirstPage {
 public:
  static constexpr short kItemList = 1016;

  explicit CQuoteFirstPage(CCustQuoteInvBase* pane);
  ~CQuoteFirstPage() override;

  void* GetBasedOn(short classId) override;
  void DisplayInfo() override;
  void CollectData() override;
  void BuildAfterActivate() override;
};
