/*
 * Holds the fixed table of privilege ids and works out names, refusal texts and clicks from it.
 * Rows are made in table order, and a group is purely a matter of position: a level 0 row heads
 * the rows after it until the next level 0 row. ClickPrivRow relies on that order to find a row's
 * group, and uses ClickRights for the clicked row itself.
 */
#include "documents/privileges/PrivilegeTable.h"

#include "framework/core/PStrings.h"
#include "platform/resources/Resources.h"
#include "documents/office/PropsIds.h"

// Built at the first call and shared afterwards, so callers may keep the reference. Ids are unique
// but name indexes are not: 1005 and 4006 both use 24.
const std::vector<PrivIdInfo>& PrivIdTable() {
  static const std::vector<PrivIdInfo> table = {
      {1000, 1, 0, false},  {1001, 2, 1, false},  {1002, 3, 1, false},  {1003, 4, 1, false},
      {1004, 5, 1, false},  {1005, 24, 1, true},  {2000, 6, 0, false},  {2001, 5, 1, false},
      {2002, 7, 1, false},  {2003, 8, 1, false},  {2004, 9, 1, false},  {2005, 10, 1, false},
      {2006, 11, 1, false}, {3000, 12, 0, false}, {4000, 13, 0, false}, {4001, 17, 1, false},
      {4002, 14, 1, false}, {4003, 15, 1, false}, {4004, 16, 1, false}, {4005, 18, 1, false},
      {4006, 24, 1, true},  {5000, 20, 0, false}, {5001, 22, 1, false}, {5002, 21, 1, false},
      {5003, 23, 1, false},
  };
  return table;
}

short PrivNameIndex(long id) {
  // This id has a name but no table entry, so the search below would miss it.
  if (id == kPrivAllCustomers) return 19;
  for (const PrivIdInfo& info : PrivIdTable())
    if (info.id == id) return info.nameIndex;
  return 0;
}

bool IsSeeOnlyPriv(long id) {
  for (const PrivIdInfo& info : PrivIdTable())
    if (info.id == id) return info.seeOnly;
  return false;
}

std::string GetPrivName(long id) {
  short index = PrivNameIndex(id);
  return index ? plat::IndString(kPrivNames, index) : std::string();
}

std::string GetCanDoText(unsigned char rights) {
  short index = (rights & kRightSee) ? 1 : (rights & kRightChange) ? 2 : 3;
  return plat::IndString(kCanDoTexts, index);
}

std::string CantDoText(unsigned char rights, const std::string& what) {
  std::string text = plat::IndString(kPropsMessages, kCantDoIndex);
  text = ReplaceParam(text, GetCanDoText(rights), 0);
  return ReplaceParam(text, what, 1);
}

std::vector<PrivRow> MakePrivRows(const std::function<unsigned char(long id)>& rightsOf) {
  std::vector<PrivRow> rows;
  for (const PrivIdInfo& info : PrivIdTable())
    rows.push_back(PrivRow{.id = info.id, .level = info.level, .rights = rightsOf(info.id)});
  return rows;
}

// Rights 7 become 0 when see is clicked and 5 when change is clicked; rights 0 become 5 when
// delete is clicked. Change and delete are thus never gained without see.
unsigned char ClickRights(unsigned char rights, unsigned char right) {
  if (rights & right) return right == kRightSee ? 0 : static_cast<unsigned char>(rights & ~right);
  return static_cast<unsigned char>(rights | right | kRightSee);
}

std::vector<std::size_t> ClickPrivRow(std::vector<PrivRow>& rows, std::size_t row, unsigned char right) {
  std::vector<std::size_t> changed;
  if (row >= rows.size()) return changed;
  PrivRow& clicked = rows[row];
  if (right != kRightSee && IsSeeOnlyPriv(clicked.id)) return changed;
  // Taken before the rights are overwritten, since the heading's old state decides for the whole
  // group. Clicking delete on a heading with 7 clears it from the members too; a member with 1 has
  // nothing to lose and is not reported.
  const bool clearing = (clicked.rights & right) != 0;
  clicked.rights = ClickRights(clicked.rights, right);
  changed.push_back(row);
  if (clicked.level == 0) {
    for (std::size_t i = row + 1; i < rows.size() && rows[i].level != 0; ++i) {
      PrivRow& member = rows[i];
      if (right != kRightSee && IsSeeOnlyPriv(member.id)) continue;
      unsigned char before = member.rights;
      if (clearing) {
        member.rights = right == kRightSee ? 0 : static_cast<unsigned char>(member.rights & ~right);
      } else {
        member.rights = static_cast<unsigned char>(member.rights | right | kRightSee);
      }
      if (member.rights != before) changed.push_back(i);
    }
    return changed;
  }
  std::size_t heading = row;
  while (heading > 0 && rows[heading].level != 0) --heading;
  // Rows that start with a member have no heading above it, so only the clicked row is reported.
  if (rows[heading].level != 0) return changed;
  unsigned char all = 0;
  // The union is built afresh because a right lost by one member may still be held by another.
  // With members 1 and 7, taking change from the second leaves 1 and 5, and the heading goes from
  // 7 to 5.
  for (std::size_t i = heading + 1; i < rows.size() && rows[i].level != 0; ++i) all |= rows[i].rights;
  if (rows[heading].rights != all) {
    rows[heading].rights = all;
    changed.push_back(heading);
  }
  return changed;
}
