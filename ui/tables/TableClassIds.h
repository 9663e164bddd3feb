#pragma once
// Class ids of the tables and their panes.

enum : short {
  kClassCTable = 1100,
  kClassCTableBorder = 1101,
  kClassCArrayPane = 1102,
  kClassCSelectTable = 1103,
};
