#pragma once
// Menus of the office's colour labels: item 1 "no label" (2080), item 2 a
// fixed separator, then label k at item k + 2 with its colour's swatch.
// Menu 122 is the bar's label menu; others (the mail rules' label popup)
// are built alike.

#include "framework/core/Toolbox.h"

constexpr short kLabelMenu = 122;
constexpr long cmdNoLabel = 2080;

void ResetLabelMenuSettings(short menuID);
// A menu the bar does not know raises the resource failure.
void BuildLabelMenu(short menuID);
// Takes the label items off, from the last up to the first fixed item.
void ClearLabelMenu(short menuID);
void RebuildLabelMenu(short menuID);
void EnableLabelMenu(short menuID);
// Checks the item of `label` (0 no label) in `menuID`; a negative label
// checks nothing.
void CheckLabelMenu(short label, short menuID);
long LabelToCommand(short label);
short CommandToLabel(long command);
short LabelToMenuitem(short label);
short MenuitemToLabel(short item);
