#pragma once
// A printable document without a file that shows one record's print-out:
// a title row and label-and-value rows in a CDisplayEntityPane, laid out
// for the printer's page width. Callers construct it, set the title, add
// rows, call FinishedFields and then Print.

#include "documents/base/CBaseDoc.h"

class CDisplayEntityPane;
class CPanorama;
class CPrinter;

// The print-out's window.
constexpr short kPrintDisplayWindow = 400;

class CPrintDisplayDoc : public CBaseDoc {
 public:
  // For the print record of `printer` (none: no print record); the
  // document prints with a printer of its own.
  explicit CPrintDisplayDoc(CPrinter* printer);
  ~CPrintDisplayDoc() override;

  // The window's title and the title row.
  virtual void SetTitleRow(short listId, short index);
  // With `showOnly` the window comes to the front and stays; otherwise it
  // is printed off screen and the document deletes itself.
  virtual void Print(bool showOnly);
  // Lays the rows out and sizes the window and the panorama to them.
  virtual void FinishedFields();

  CDisplayEntityPane* GetDisplayPane() const { return displayPane; }
  CPanorama* GetPanorama() const { return panorama; }

 protected:
  CPanorama* panorama = nullptr;             // not owned: the window's
  CDisplayEntityPane* displayPane = nullptr;  // not owned: the panorama's
};
