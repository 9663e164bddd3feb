/*
 * Connects a panorama to the printing steps of a document by handing each step on to it. The page
 * size is read from the printer before the panorama paginates, and the printer must be set before
 * any of this runs.
 */
#pragma once
// A document whose content is one panorama (a table, a list), printed as the
// panorama paginates itself.

#include <algorithm>

#include "framework/documents/CPrintable.h"
#include "framework/documents/CPrinter.h"
#include "framework/views/CPanorama.h"

class PanoramaDoc : public CPrintable {
 public:
  explicit PanoramaDoc(CPanorama* pano) : pano(pano) {}
  void Paginate() override {
    PageSize();
    pano->Paginate(printer, pageWidth, pageHeight);
  }
  void AboutToPrint(short* first, short* last) override {
    pano->AboutToPrint(first, last);
    if (!printer->HavePagination()) Paginate();
    // Limits the last page to those that exist: 2 rows by 3 columns of strips turn a request up to
    // 9999 into 6.
    short rows = 0, columns = 0;
    printer->GetStripCount(&rows, &columns);
    *last = std::min<short>(*last, short(rows * columns));
  }
  void PrintPageOfDoc(short page) override { pano->PrintPage(page, pageWidth, pageHeight, printer); }
  void DonePrinting() override { pano->DonePrinting(); }

  void PageSize() {
    Rect paper, page;
    short hRes = 0, vRes = 0;
    printer->GetPageInfo(&paper, &page, &hRes, &vRes);
    pageWidth = short(page.right - page.left);
    pageHeight = short(page.bottom - page.top);
  }

  CPanorama* pano;
  CPrinter* printer = nullptr;
  short pageWidth = 0, pageHeight = 0;
};
