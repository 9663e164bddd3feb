#pragma once
// Class ids of the windows, the desktop and the radio-group mix-ins, in
// the range the core gives views and windows (200-299), after the views'.

enum : short {
  kClassCWindow = 210,
  kClassCDesktop = 211,
  kClassCGroupButton = 212,
  kClassCGroupButtonEnclosure = 213,
};
