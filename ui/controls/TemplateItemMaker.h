#pragma once
// The at-sign items of a laid-out item list whose panes belong to layers
// above the controls (mail, price lists, catalogues, the customer window,
// layouts, presets, the application itself). The farm recognises their
// kinds and asks the maker; the application object implements this and
// sets gTemplateItemMaker to itself when it is made. Without a maker, or
// when the maker answers null, the item makes nothing and gets no id.

#include <string>

class CTEMPLFarm;
class CView;

enum class TemplateItemKind : char {
  kEMailAddress,     // "e": field 2 "C"/"c" a cc address, "B"/"b" a bcc one, else a to address
  kSuggestions,      // "{": the farm sets font 3, size 9 scaled, bold before and adds a frame border after
  kTypeIcon,         // "+": click command field 2; the farm adds a frame border when field 3 is true
  kSalesperson,      // "S": width, h and v only
  kPresetChoice,     // "C"
  kLine,             // "-": pen size 2, pattern 3, arrows at the start 4 and end 5
  kHarborlyneAddress,  // the whole text "Harborlyne": h and v only
};

class TemplateItemMaker {
 public:
  virtual ~TemplateItemMaker() = default;
  // Makes the pane of `kind` as a subview of `enclosure` with `farm` as its
  // supervisor. `text` is the whole item text after the at sign, its fields
  // read with GetPmStr and the like; sizes and places unscaled, as for
  // every pane. The farm has prepared its port with font 0, size 12 at the
  // interface scale and plain face, and puts the face back to plain after.
  // Answers the pane, or null when nothing makes that kind yet.
  virtual CView* MakeTemplateItem(TemplateItemKind kind, const std::string& text, long width, long height, long h,
                                  long v, CView* enclosure, CTEMPLFarm* farm, bool isStatic) = 0;
};

extern TemplateItemMaker* gTemplateItemMaker;
