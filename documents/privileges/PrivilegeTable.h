#pragma once
// The function privilege ids as the rights editor shows them (a heading,
// then its members), their names, and what a click in a rights column does.

#include <functional>
#include <string>
#include <vector>

#include "framework/core/CString.h"

struct PrivIdInfo {
  long id;
  short nameIndex;  // in string list 2078
  unsigned short level;  // 0 heading, 1 member
  bool seeOnly;
};

// In the editor's order. Id 100 stands for 1000, 2000 and 3000 together in
// the checks and is not listed.
const std::vector<PrivIdInfo>& PrivIdTable();
constexpr long kPrivAllCustomers = 100;

// The name's index in string list 2078; 0 (the empty name) for an unknown id.
short PrivNameIndex(long id);
bool IsSeeOnlyPriv(long id);
std::string GetPrivName(long id);
// String list 2079: 1 when the rights include see, else 2 when change, else 3.
std::string GetCanDoText(unsigned char rights);
// "You cannot ^0 ^1" (2073/88) for a privilege or a file's name.
std::string CantDoText(unsigned char rights, const std::string& what);

// One row of a rights editor.
struct PrivRow {
  long id = 0;
  unsigned short level = 0;
  unsigned char rights = 0;
  friend bool operator==(const PrivRow&, const PrivRow&) = default;
};

// The rows of the user-privileges editor, each with the rights `rightsOf`
// answers for its id.
std::vector<PrivRow> MakePrivRows(const std::function<unsigned char(long id)>& rightsOf);

// A click on `right` (1, 2 or 4) of one row: a right it holds is cleared
// (clearing see clears them all), one it lacks is set together with see.
// Answers the new rights.
unsigned char ClickRights(unsigned char rights, unsigned char right);

// A click in the user-privileges editor, with its groups: a heading's change
// goes to each of its members, a member's change makes its heading the union
// of the group. See-only rows ignore change and delete. Answers the indexes
// (0-based) of the rows that changed.
std::vector<std::size_t> ClickPrivRow(std::vector<PrivRow>& rows, std::size_t row, unsigned char right);
