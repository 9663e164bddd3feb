#pragma once
// Class ids answered by GetBasedOn. They identify classes at run time only
// and are never stored. Each part of the framework numbers its own classes
// in its own range so that no two classes share an id:
//   1-99 this core, 100-199 application and directors, 200-299 views and
//   windows, 300-399 menus, 400-499 documents and files, 500-599 scripting,
//   600-699 drag and drop, 1000-2999 controls, dialogs and tables, 3000-3999
//   text panes; pointer-array instantiations take ids from 30000 upwards as
//   they are first used.

enum : short {
  kClassCCollaborator = 1,
  kClassCCollection = 2,
  kClassCArray = 3,
  kClassCVoidPtrArray = 4,
  kClassCBureaucrat = 5,
  kClassCTask = 6,
  kClassCMouseTask = 7,
  kClassCArrayIterator = 8,
  kClassCRunArray = 9,
};

// The text panes' common base (3000): the menu bar names the edit commands
// after text when such a pane is in front, without seeing the panes.
enum : short {
  kClassCAbstractText = 3000,
};

// The next free id of a pointer-array instantiation.
short NewPtrArrayClassId();
