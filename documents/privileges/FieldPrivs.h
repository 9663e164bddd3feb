#pragma once
// Shows a window's fields as the user's privileges allow: a field the user
// may not see is hidden; one the user may not change is locked, with all it
// holds, so it takes no clicks, never becomes the target and shows grey.

class CView;

void SetFieldPrivs(CView* view, unsigned char canSee, unsigned char canChange);
// A phone list locks itself and nothing more; any other view locks as a
// field or a bordered pane, then each of its subviews in turn.
void SetFieldPrivs_DoLock(CView* view);
