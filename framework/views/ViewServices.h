#pragma once
// Small services of the view system that text, controls and tables share:
// scaled text sizes, the standard cursor and the depth of the screen under
// a view.

class CView;

// Sets the current port's text size to `size` through the interface scale
// (integer arithmetic; `size` itself at 100 %).
void GUITextSize(short size);

// The standard arrow cursor.
void SetDefaultCursor();

// The pixel depth of the deepest screen under the view's frame (global
// coordinates); answers whether that screen shows colour. Depth 1 and false
// when no screen lies under it.
bool GetPaneScreenDepth(short* depth, CView* pane);
