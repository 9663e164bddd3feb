#pragma once
// The standard closed popup: the menu's title, a framed box showing the
// current item and a down arrow. A width or height of 0 is worked out from
// the title, the widest item and the font.

#include "ui/controls/CPopupPane.h"

class CStdPopupPane : public CPopupPane {
 public:
  CStdPopupPane();
  CStdPopupPane(short menuID, CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                bool autoSelect, bool multiSelect, bool radioStyle = false);
  ~CStdPopupPane() override;

  void* GetBasedOn(short classId) override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  void Prepare() override;
  void Draw(Rect* area) override;
  void NewMenuSelection(short item) override;

  virtual void CalcPopupBox();
  virtual void InstallHook() {}
  virtual void CalcDimensions();
  virtual void MakePopupBox();
  virtual void InvertTitle();
  virtual void SetTextFont(short font, short size);

  // Adds the menu to the bartender's table unless it is there; the nil
  // failure when it still cannot be found.
  static void PreloadStdPopup(short menuID);

  CPane* GetBox() const { return box; }
  Point GetTextStart() const { return textStart; }
  Rect GetTitleRect() const { return titleRect; }
  short GetTitleWidth() const { return titleWidth; }
  short GetTextFontNumber() const { return font; }
  short GetTextFontSize() const { return size; }

 protected:
  // The finishing steps of construction.
  void IStdPopupPaneX(bool installHook);
  short TitleGap() const;

  short font;
  short size;
  short titleWidth = 0;
  short baseline = 0;
  CPane* box = nullptr;  // a subview, deleted with the pane
  Point textStart{1, 1};
  Point arrowPoint{0, 0};
  Rect titleRect{};
};
