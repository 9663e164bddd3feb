#pragma once
// A panorama filled from a dialog-item list ("DITL"): push buttons, check
// boxes and radio buttons become controls, text items whose text starts
// with an at sign become edit fields, and every other item makes nothing.
// Each view made gets the id item number + offset. The farm is a radio-group
// enclosure: its radio buttons, check boxes and radio-style icon buttons
// join its group list.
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

class CButton;
class CView;

class CTEMPLFarm : public CPanorama, public CGroupButtonEnclosure {
 public:
  // Sizes unscaled, as for every pane; an id of 0 starts empty. A missing
  // or damaged list raises the resource failure and nothing is left of the farm.
  CTEMPLFarm(short itemListId, CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
             SizingOption hSizing, SizingOption vSizing);
  ~CTEMPLFarm() override = default;

  void* GetBasedOn(short classId) override;

  virtual void AddDITLItems(short itemListId, long idOffset);
  virtual CView* AddDITLPushBtn(long width, long height, long h, long v, CView* enclosure,
                                const plat::DialogItem& item);
  virtual CView* AddDITLCheckBox(long width, long height, long h, long v, CView* enclosure,
                                 const plat::DialogItem& item);
  virtual CView* AddDITLRadioBtn(long width, long height, long h, long v, CView* enclosure,
                                 const plat::DialogItem& item, short itemListId);
  // `text` is what follows the at sign.
  virtual CView* AddOverloadedItem(const std::string& text, long width, long height, long h, long v,
                                   CView* enclosure, bool isStatic);
};

// Field n (from 1) of a dollar-separated text; empty when absent.
std::string GetPmStr(const std::string& text, short n);
// Field n as a decimal number, 0 when empty or not a number.
long GetPmLong(const std::string& text, short n);
// Field n is true when it starts with "t" or "T".
bool GetPmBool(const std::string& text, short n);
// Cuts the command written after the first number sign off the text.
long ParseItemCommand(std::string* text);
