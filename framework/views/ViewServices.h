#pragma once
// Small services of the view system that text, controls and tables share:
// the standard cursor and the depth of the screen under a view. Scaled text
// sizes (GUITextSize) come with the interface scale.

#include "framework/core/GUIScale.h"

class CView;

// The standard arrow cursor.
void SetDefaultCursor();

// The pixel depth of the deepest screen under the view's frame (global
// coordinates); answers whether that screen shows colour. Depth 1 and false
// when no screen lies under it.
bool GetPaneScreenDepth(short* depth, CView* pane);
