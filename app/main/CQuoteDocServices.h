#pragma once
// What documents ask of the application: where a new file goes and which
// existing file to take (the platform's save and open dialogs for the
// type), the registry of useful files and the tool bar's place.

#include "documents/base/CBaseDoc.h"

class CQuoteApp;

class CQuoteDocServices final : public CDocumentServices {
 public:
  explicit CQuoteDocServices(CQuoteApp& app) : app(app) {}

  bool GetNewFileName(ConstStringPtr defaultName, OSType fileType, plat::FSSpec* spec) override;
  bool ChooseTypeFile(OSType fileType, plat::FSSpec* spec) override;
  CDocument* MatchDirectorDoc(const plat::FSSpec& spec, OSType fileType) override;
  // The tool bar's window, when the tool bar shows.
  bool GetToolBarRect(Rect* rect) override;
  CArray* GetUsefulFiles() override;
  CPropsDoc* GetPropsDoc() override;
  // The context menu and the Window menu are the application's.
  void DispatchMouseButton(plat::EventRef event, CView* view, CWindow* window, short menuID) override;
  void WindowTitleChanged(CWindow* window) override;

 private:
  CQuoteApp& app;
};
