#pragma once
// The undoable record of one change from the font and colour menus (or a
// style or alignment command reaching the styled pane the same way): it
// keeps the format it was made with and applies the strongest attribute
// it carries: size, then font, then colour, then the style or command.

#include "ui/menus/FormatMenus.h"
#include "ui/text/CTextStyleTask.h"

class CQTextStyleTask : public CTextStyleTask {
 public:
  // What a colour change is called beside the base task's kinds.
  static constexpr short kColourChange = 8;

  CQTextStyleTask(CAbstractText* pane, long command, const MenuFontFormat& format, short nameIndex);

  void Do() override;
  void RestoreStyle() override;

  const MenuFontFormat& GetFormat() const { return format; }

 private:
  MenuFontFormat format;
};
