#pragma once
// Class ids of the popup menus and the panes that show them; the popup
// pane's and the broadcast popup's own ids sit with the other controls.

enum : short {
  kClassCPopupMenu = 1050,
  kClassCPopupMenuHier = 1051,
  kClassCStdPopupPane = 1052,
  kClassCArrowPopupPane = 1053,
  kClassCMenuButton = 1054,
  kClassCPopupButtonControl = 1055,
};
