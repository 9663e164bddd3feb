#pragma once
// The text of a sticky note: a multi-line field filling its scroll pane
// that also holds, as its own subpanes, the icons of the note's links and
// sits under the note's size box. The engine knows nothing of those panes,
// so whenever it draws (for a click, a key, an edit, an update) the field
// cuts holes for them out of the clip, and while it scrolls the panes move
// with the text. Its bounds take the panes in, and the scroll bars show
// only when the text or the panes need them.

#include "platform/draw/Region.h"
#include "ui/text/SpecialFields.h"

class CScrollBar;
class CScrollPane;
class CTEMPLFarm;

// A change notice from a link's pane: it has adjusted its size.
constexpr long kHotLinkPaneResized = 2049;

class CNoteField : public CMultiLineField {
 public:
  // Space the vertical bar takes from the text when it shows.
  static constexpr long kBarRoom = 17;

  CNoteField(CScrollPane* scrollPane, CBureaucrat* supervisor, CTEMPLFarm* templatePane);
  ~CNoteField() override;

  void* GetBasedOn(short classId) override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void Activate() override;
  void Deactivate() override;
  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  // A read-only note shows the arrow over its text.
  void AdjustCursor(Point where, plat::RgnHandle mouseRgn) override;
  void RemoveSubview(CView* subview) override;
  void Prepare() override;
  void Draw(Rect* area) override;
  // The panes move with the text; the engine's text follows the frame
  // even past its own end, where a pane may lie below the last line.
  void Scroll(long h, long v, bool redraw) override;
  void ExternalScroll(long value, long maxValue, unsigned long vertical) override;
  void PerformEditCommand(long command) override;
  void TypeChar(char c, short modifiers) override;
  void SetSelection(long start, long end, bool redraw) override;
  void AdjustBounds() override;

  // The holes are recomputed at the next preparation. Call it when a
  // link's pane is added, moved or resized.
  void ResetHoles();
  void CutHoles();

  CPane* GetSizeBox() const { return sizeBox; }
  bool HolesValid() const { return holesValid; }
  // The clip the engine draws into, window coordinates, as last cut.
  const plat::Region& GetHolesRegion() const { return holes; }
  CTEMPLFarm* GetTemplatePane() const { return templatePane; }

 private:
  // Runs an engine call with the holes as its clip.
  template <typename Fn>
  void WithHoles(Fn&& fn);
  // Takes every visible pane into the bounds; true when they grew.
  bool WidenBoundsForPanes();

  CScrollBar* horizBar = nullptr;  // the scroll pane's; not owned
  CScrollBar* vertBar = nullptr;   // the scroll pane's; not owned
  CPane* sizeBox = nullptr;        // in the view tree
  bool clipHoles = false;
  bool holesValid = false;
  bool adjusting = false;
  plat::Region holes;
  CTEMPLFarm* templatePane = nullptr;  // not owned
};
