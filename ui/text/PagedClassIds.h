#pragma once
// Class ids of the paged windows, their pages, switchers and page area
// (3200-3219 of the text panes' range).

enum : short {
  kClassCToggleWind = 3200,
  kClassCToggleResizeWind = 3201,
  kClassCTogglePane = 3202,
  kClassCToggleSwitcher = 3203,
  kClassCIconPanel = 3204,
  kClassCTabbedPanel = 3205,
  kClassCAutoScrollPane = 3206,
};
