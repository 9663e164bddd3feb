#pragma once
// Class ids of the tables and their panes.

enum : short {
  kClassCTable = 1100,
  kClassCTableBorder = 1101,
  kClassCArrayPane = 1102,
  kClassCSelectTable = 1103,
  // The sortable list: the select table places its buttons higher over it.
  kClassCPopTable = 1104,
  kClassCEditPanel = 1105,
  kClassCDragTable = 1106,
  kClassCDisplayTable = 1107,
};
