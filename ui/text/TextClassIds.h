#pragma once
// Class ids of the text panes and their tasks (3000-3999).

enum : short {
  kClassCAbstractText = 3000,
  kClassCEditText = 3001,
  // The styled pane: a text engine pane based on it keeps several styles.
  kClassCStyleText = 3002,
  kClassCTextEditTask = 3010,
  kClassCTextStyleTask = 3011,
};
