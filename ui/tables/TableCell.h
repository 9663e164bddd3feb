#pragma once
// A table's cells: rows are 32-bit, so an office list of any size has a
// row for each item; columns stay 16-bit. A cell is v (the row) and h
// (the column), both from 0, so code that read a Point's v and h reads a
// cell the same way; a range has bottom and right exclusive. A window
// Point or Rect converts to a cell or range without loss; the other way is
// never implicit, since a row may pass 16 bits.
//
// A CellRegion is a set of cells (a table's selection) kept as rectangles
// of 32-bit rows.

#include <cairo.h>

#include <cstdint>

#include "platform/types.h"

struct TableCell {
  long v = 0;
  short h = 0;

  constexpr TableCell() = default;
  constexpr TableCell(long row, short col) : v(row), h(col) {}
  constexpr TableCell(Point p) : v(p.v), h(p.h) {}  // NOLINT: lossless

  friend bool operator==(const TableCell&, const TableCell&) = default;
};

struct TableRange {
  long top = 0;
  short left = 0;
  long bottom = 0;
  short right = 0;

  constexpr TableRange() = default;
  constexpr TableRange(long t, short l, long b, short r) : top(t), left(l), bottom(b), right(r) {}
  constexpr TableRange(const Rect& r) : top(r.top), left(r.left), bottom(r.bottom), right(r.right) {}  // NOLINT

  long Height() const { return bottom - top; }
  int Width() const { return right - left; }
  bool Empty() const { return bottom <= top || right <= left; }
  bool Contains(TableCell c) const { return c.v >= top && c.v < bottom && c.h >= left && c.h < right; }
  // The one cell as a range.
  static TableRange Of(TableCell c) { return {c.v, c.h, c.v + 1, short(c.h + 1)}; }

  friend bool operator==(const TableRange&, const TableRange&) = default;
};

inline bool InRect(TableCell c, const TableRange& r) { return r.Contains(c); }

class CellRegion {
 public:
  CellRegion();
  explicit CellRegion(const TableRange& r);
  CellRegion(const CellRegion& other);
  CellRegion& operator=(const CellRegion& other);
  ~CellRegion();

  bool IsEmpty() const;
  // One rectangle (the empty region is not).
  bool IsRectangular() const;
  // All zero when empty.
  TableRange Bounds() const;
  bool Contains(TableCell c) const;
  bool Equals(const CellRegion& other) const;
  // The rectangles the region is kept as, top to bottom.
  int RangeCount() const;
  TableRange RangeAt(int i) const;

  void Clear();
  void Set(const TableRange& r);
  void Add(const CellRegion& other);
  void Remove(const CellRegion& other);
  void Intersect(const CellRegion& other);

 private:
  cairo_region_t* rgn;
};
