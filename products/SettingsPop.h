#pragma once
// Popups that list the office's price types (or an edited copy of them).

class CBroadcastPop;
class CObjectList;
class CView;

// The command of the price settings that a filled popup leaves disabled.
constexpr long kCmdPriceTypeSettings = 2175;

// Fills `pop` with the names of `types` in order (the office's price types
// when null), choosing item `select` (none for 0); the popup shows only
// when there is more than one to choose from, and its `label`, if given,
// with it, so that no label stands beside nothing.
void FillSettingsPop(CBroadcastPop* pop, long select, CObjectList* types, CView* label = nullptr);
