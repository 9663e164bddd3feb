#pragma once
// Class ids of the text panes and their tasks (3000-3999). The common
// base's id is the core's, since the menu bar asks for it.

#include "framework/core/ClassIds.h"

enum : short {
  kClassCEditText = 3001,
  // The styled pane: a text engine pane based on it keeps several styles.
  kClassCStyleText = 3002,
  kClassCMultiLineField = 3003,
  kClassCAutoEditField = 3004,
  kClassCPasswordField = 3005,
  kClassCNoteField = 3006,
  kClassCTextEditTask = 3010,
  kClassCTextStyleTask = 3011,
};

// The stored styled text and its style ranges.
enum : short {
  kClassCDBStyledText = 3040,
  kClassCDBTextStyle = 3041,
};

// The print-layout text pane.
enum : short {
  kClassCEditTextPrint = 3007,
};
