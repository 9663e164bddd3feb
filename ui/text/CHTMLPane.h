#pragma once
// A pane that shows HTML, mail above all, through the platform's HTML view.
// The document is drawn by the pane itself into the window's port; a click
// on a link hands its address to OpenURL (which opens only web and mail
// addresses) and leaves the page as it was. Copy and Select All work on the
// whole document's text; the navigation keys and the wheel scroll it.
// After PrepareToPrint the pane draws the image rendered for printing.

#include <memory>
#include <string>

#include "platform/draw/GrafPort.h"
#include "ui/text/CHTMLPaneCore.h"

namespace plat {
class HTMLView;
}

class CHTMLPane : public CHTMLPaneCore {
 public:
  CHTMLPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
            SizingOption hSizing, SizingOption vSizing);
  ~CHTMLPane() override;

  void* GetBasedOn(short classId) override;

  void DisplayHTMLCore(const char* html) override;
  void GetContentBounds(Rect* r) override;
  bool IsWebViewLoaded() override;
  double Progress() override;
  void ResetPanelSize() override { needsSize = true; }

  void DoClick(EventRef event, Point where, short modifiers, long when) override;
  void DoMouseWheel(EventRef event, long delta, bool vertical) override;
  void DoKeyDown(char charCode, unsigned char keyCode, EventRef event) override;
  void DoAutoKey(char charCode, unsigned char keyCode, EventRef event) override;
  void UpdateMenus() override;
  void DoCommand(long command) override;
  void Draw(Rect* area) override;
  void PrepareToPrint() override;
  void DonePrinting() override;

  // The last HTML shown.
  const std::string& GetHTMLText() const { return htmlText; }
  // The link at the last click; empty when it was not on one.
  const std::string& GetLinkUnderMouse() const { return linkUnderMouse; }
  // Where the document was last placed, window coordinates; empty until
  // the pane has been drawn with a loaded page, HTML and more than 10
  // pixels of height.
  Rect GetPanelRect() const { return panelRect; }
  bool HasPageImage() const { return pageImage != nullptr; }
  plat::HTMLView* GetView() const { return view.get(); }

 protected:
  // Lays the document out for the pane's visible size when it has changed.
  virtual void SetPanelSize();

 private:
  struct WorldDeleter {
    void operator()(plat::GrafPort* world) const;
  };

  std::unique_ptr<plat::HTMLView> view;
  std::unique_ptr<plat::GrafPort, WorldDeleter> pageImage;
  std::string htmlText;
  std::string linkUnderMouse;
  bool needsSize = true;
  Rect panelRect;
  int laidOutWidth = 0;
};
