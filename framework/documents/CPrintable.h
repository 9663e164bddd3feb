#pragma once
// What a printer asks of the thing it prints: a document, which hands the
// calls on to the pane that shows it. Pages are numbered from 1.

class CPrinter;

class CPrintable {
 public:
  virtual ~CPrintable() = default;

  // Cuts the content into pages through the printer's strip calls
  // (SetStrips, SetStripWidth, SetHorizPageBreak …); leaving the printer
  // without strips means there is nothing to print.
  virtual void Paginate() = 0;
  // Called once before the page loop; may narrow or reorder the range.
  virtual void AboutToPrint(short* first, short* last) = 0;
  // Draws `page` into the current port, which is the page's print port
  // with its top-left at (0, 0) and the size of the printer's page.
  virtual void PrintPageOfDoc(short page) = 0;
  // Called after every page loop, also one that failed or was cancelled.
  virtual void DonePrinting() = 0;
};
