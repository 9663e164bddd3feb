#pragma once
// Class ids of the application, director and scripting classes, in the
// ranges the core's class-id list gives them.

enum : short {
  kClassCDirectorOwner = 100,
  kClassCDirector = 101,
  kClassCApplication = 102,
  kClassCChore = 110,
  kClassCMBarChore = 111,
  kClassCIdleAlert = 112,
  kClassCIdleAnswer = 113,
  kClassCAppleEventObject = 500,
  kClassCProperty = 501,
};
