#pragma once
// Class ids of the view system, in the range the framework gives views and
// windows (200-299).

enum : short {
  kClassCView = 200,
  kClassCPane = 201,
  kClassCPaneBorder = 202,
  kClassCEnvirons = 203,
  kClassCEnvironment = 204,
  kClassCTextEnvirons = 205,
  kClassCBitMap = 206,
  kClassCGreyFrame = 207,
};
