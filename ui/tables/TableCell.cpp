/*
 * Keeps a set of table cells as a cairo region in which a cell is one unit square, with its column
 * on x and its row on y. Ranges with exclusive ends are turned into origin and size on the way in
 * and back again on the way out. A CellRegion owns one region handle; when it is replaced, the new
 * one is made and checked before the old one is destroyed, so a failed allocation throws and
 * leaves the old set in place.
 */
#include "ui/tables/TableCell.h"

#include <new>

namespace {

// Rows run down the region's y axis and columns across its x axis.
cairo_rectangle_int_t ToCairo(const TableRange& r) {
  return {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
}

TableRange FromCairo(const cairo_rectangle_int_t& r) {
  // Column 2, row 5, width 3, height 1 comes back as top 5, left 2, bottom 6, right 5.
  return {long(r.y), short(r.x), long(r.y) + r.height, short(r.x + r.width)};
}

// Cairo reports a failed allocation through the region's status, not a null pointer, so each new
// region passes through here before it is stored.
cairo_region_t* Checked(cairo_region_t* r) {
  if (cairo_region_status(r) != CAIRO_STATUS_SUCCESS) {
    cairo_region_destroy(r);
    throw std::bad_alloc();
  }
  return r;
}

}  // namespace

CellRegion::CellRegion() : rgn(Checked(cairo_region_create())) {}

// Delegating gives rgn a real empty region first, which Set then destroys.
CellRegion::CellRegion(const TableRange& r) : CellRegion() { Set(r); }

CellRegion::CellRegion(const CellRegion& other) : rgn(Checked(cairo_region_copy(other.rgn))) {}

CellRegion& CellRegion::operator=(const CellRegion& other) {
  if (this != &other) {
    cairo_region_t* copy = Checked(cairo_region_copy(other.rgn));
    cairo_region_destroy(rgn);
    rgn = copy;
  }
  return *this;
}

CellRegion::~CellRegion() { cairo_region_destroy(rgn); }

bool CellRegion::IsEmpty() const { return cairo_region_is_empty(rgn); }

bool CellRegion::IsRectangular() const { return cairo_region_num_rectangles(rgn) == 1; }

TableRange CellRegion::Bounds() const {
  if (IsEmpty()) return {};
  cairo_rectangle_int_t r;
  cairo_region_get_extents(rgn, &r);
  return FromCairo(r);
}

bool CellRegion::Contains(TableCell c) const { return cairo_region_contains_point(rgn, c.h, int(c.v)); }

bool CellRegion::Equals(const CellRegion& other) const { return cairo_region_equal(rgn, other.rgn); }

int CellRegion::RangeCount() const { return cairo_region_num_rectangles(rgn); }

TableRange CellRegion::RangeAt(int i) const {
  cairo_rectangle_int_t r;
  cairo_region_get_rectangle(rgn, i, &r);
  return FromCairo(r);
}

void CellRegion::Clear() {
  cairo_region_t* empty = Checked(cairo_region_create());
  cairo_region_destroy(rgn);
  rgn = empty;
}

void CellRegion::Set(const TableRange& r) {
  if (r.Empty()) {
    Clear();
    return;
  }
  const cairo_rectangle_int_t c = ToCairo(r);
  cairo_region_t* made = Checked(cairo_region_create_rectangle(&c));
  cairo_region_destroy(rgn);
  rgn = made;
}

void CellRegion::Add(const CellRegion& other) {
  if (cairo_region_union(rgn, other.rgn) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
}

void CellRegion::Remove(const CellRegion& other) {
  if (cairo_region_subtract(rgn, other.rgn) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
}

void CellRegion::Intersect(const CellRegion& other) {
  if (cairo_region_intersect(rgn, other.rgn) != CAIRO_STATUS_SUCCESS) throw std::bad_alloc();
}
