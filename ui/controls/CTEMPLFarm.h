#pragma once
// A panorama filled from a dialog-item list ("DITL"): push buttons, check
// boxes and radio buttons become controls, text items whose text starts
// with an at sign become the program's own panes, and every other item
// makes nothing. Each view made gets the id item number + offset and nests
// in the deepest earlier view that holds its whole rectangle. The farm is a
// radio-group enclosure: its radio buttons, check boxes and radio-style icon
// buttons join its group list. Tab and Shift-Tab walk its views by id.
//
// Rectangles in the list are unscaled and relative to the farm's frame; the
// views made from them are scaled by the interface scale.
//
// Button titles carry parameters separated by dollar signs and end with the
// command after a number sign: "Save$2006$3#100" is command 100 with the
// title of STR# 2006 entry 3 ("Save" as written when that entry is empty).
// A check box or radio button whose title has "7" as its second character
// is an icon button, with the icon, double-click command, on icon and help
// text in fields 4 to 7 (a radio one's field 7 also names its group and its
// field 8 "t" shows the focus frame); "°" there makes a small check box.

#include <string>

#include "framework/views/CPanorama.h"
#include "framework/windows/CGroupButtonEnclosure.h"
#include "platform/resources/DialogResources.h"
#include "ui/controls/TemplateItemMaker.h"

class CButton;
class CDialogText;
class CView;
struct tGopherInfo;

class CTEMPLFarm : public CPanorama, public CGroupButtonEnclosure {
 public:
  // The empty farm, for subclasses that add their items later.
  CTEMPLFarm();
  // Sizes unscaled, as for every pane; an id of 0 starts empty. A missing
  // or damaged list raises the resource failure and nothing is left of the farm.
  CTEMPLFarm(short itemListId, CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
             SizingOption hSizing, SizingOption vSizing);
  ~CTEMPLFarm() override = default;

  void* GetBasedOn(short classId) override;
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  void DoAutoKey(char charCode, unsigned char keyCode, EventRef event) override;
  void AppendEnvirons(CEnvirons* env) override;

  // A failing view leaves the views made before it in the farm.
  virtual void AddDITLItems(short itemListId, long idOffset);
  virtual void DoTab(bool forward);
  // Ids 1, 2, 3 … up to the first without a view; nested farms stay out.
  virtual void FindGophers(tGopherInfo* info);
  // Depth first, never into a nested farm (which may itself be the match).
  virtual CView* FindMyViewByID(long id);
  // `r` in window pixels: the deepest view holding its top-left and bottom-right pixels, else the farm.
  virtual CView* FindEnclosingView(Rect* r);
  // `text` is what follows the at sign; answers the view made, or null.
  virtual CView* AddOverloadedItem(const std::string& text, long width, long height, long h, long v,
                                   CView* enclosure, bool isStatic);
  virtual CView* AddDITLPushBtn(long width, long height, long h, long v, CView* enclosure,
                                const plat::DialogItem& item);
  virtual CView* AddDITLRadioBtn(long width, long height, long h, long v, CView* enclosure,
                                 const plat::DialogItem& item, short itemListId);
  virtual CView* AddDITLCheckBox(long width, long height, long h, long v, CView* enclosure,
                                 const plat::DialogItem& item);

 private:
  // Fields laid out by "X", "£" and ">" share their font, alignment, border and text settings.
  void PrepareTextField(const std::string& text);
  // The page area of a paged window: a plain pane, or one that scrolls its pages.
  CView* AddPageArea(const std::string& text, long width, long height, long h, long v, CView* enclosure);
  CView* MakeOverloadedItem(const std::string& text, long width, long height, long h, long v, CView* enclosure,
                            bool isStatic);
  // The kinds whose panes live in higher layers; nothing without a maker.
  CView* AskItemMaker(TemplateItemKind kind, const std::string& text, long width, long height, long h, long v,
                      CView* enclosure, bool isStatic);
  CView* AddIntegerField(const std::string& text, long width, long height, long h, long v, CView* enclosure,
                         bool isStatic);
  CView* AddDecimalField(const std::string& text, long width, long height, long h, long v, CView* enclosure,
                         bool isStatic);
  CView* AddMoneyField(const std::string& text, long width, long height, long h, long v, CView* enclosure,
                       bool isStatic);
  CView* AddIconButton(const std::string& text, long width, long height, long h, long v, CView* enclosure);
  // Number fields of static items show their value only.
  static void MakeStatic(CDialogText* field);
  static void SetFrameBorder(CView* view);
  CView* AddScrolledText(const std::string& text, long width, long height, long h, long v, CView* enclosure,
                         bool isStatic);
  void SetUpTextField(CView* field, const std::string& text, bool isStatic);
};

// Field n (from 1) of a dollar-separated text; empty when absent.
std::string GetPmStr(const std::string& text, short n);
// Field n as a decimal number, 0 when empty or not a number.
long GetPmLong(const std::string& text, short n);
// Field n is true when it starts with "t" or "T".
bool GetPmBool(const std::string& text, short n);
// Cuts the command written after the first number sign off the text.
long ParseItemCommand(std::string* text);
// The string at list field n, index field n + 1 when both are set; else empty.
std::string GetButtonTitle(const std::string& text, short n);
// Gives a button the list title its own title's fields 2 and 3 name, when there is one.
void SetButtonFrStr(CButton* button);
// Whether a point in window coordinates lies in the view's frame.
bool FrameContains(CView* view, Point pt);
// The text size of an item, 12 for 0, set as the current size at the interface scale.
short ParamTextSize(short size);
