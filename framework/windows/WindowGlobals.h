#pragma once
// The application's window helpers, made at start-up by the window layer
// (MakeDesktop, MakeClipboard, MakeDecorator) and null before.

class CClipboard;
class CDecorator;
class CDesktop;

extern CDesktop* gDesktop;
extern CDecorator* gDecorator;
// Stays null until the clipboard exists; the window layer's toggle does
// nothing meanwhile.
extern CClipboard* gClipboard;

// The window kind that marks a platform window as one of the framework's;
// its reference constant is then the CWindow.
constexpr short kFrameworkWindowKind = 1001;
