#pragma once
// A slider over due dates counted in whole days from today, up to the
// user's preferred number of months ahead, with a label under the bar that
// names the chosen date. It hears the day change (2007) from the user's
// preferences and keeps the same date.

#include "ui/controls/CSlider.h"
#include "util/dates/DateTime.h"

class CTextPane;

constexpr long kDayChanged = 2007;

class CDateSlider : public CSlider {
 public:
  CDateSlider(CView* enclosure, CBureaucrat* supervisor, long width, long h, long v);
  ~CDateSlider() override;

  void* GetBasedOn(short classId) override;

  void SetValue(short v) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  // A slider that takes no clicks shows no label.
  void SetWantsClicks(bool wants) override;
  // A depth border gives the label a panel background.
  void SetBorder(CPaneBorder* aBorder) override;

  void SetDateValue(LongDateTime date);
  LongDateTime GetDateValue();
  CTextPane* GetLabel() const { return label; }

 private:
  CTextPane* label = nullptr;  // a subview
};
