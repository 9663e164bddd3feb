/*
 * Keeps a borrowed pointer to the button that is on and moves it as buttons report or the owner
 * chooses. ProviderChanged hears a button turn on and switches the previous one off through
 * SetRadioState, while SetStationID makes the same exchange starting from a view id. Both share
 * onButton, so a change to one path has to leave that pointer right for the other.
 */
#include "ui/controls/CRadioGroupPane.h"

#include "framework/views/CControl.h"
#include "framework/views/ViewClassIds.h"
#include "ui/controls/CRadioControl.h"
#include "ui/controls/ControlClassIds.h"

CRadioGroupPane::CRadioGroupPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                                 SizingOption hSizing, SizingOption vSizing)
    : CPane(enclosure, supervisor, width, height, h, v, hSizing, vSizing) {
  // A pane that takes no clicks shields what lies inside it.
  wantsClicks = true;
}

void* CRadioGroupPane::GetBasedOn(short classId) {
  return classId == kClassCRadioGroupPane ? this : CPane::GetBasedOn(classId);
}

void CRadioGroupPane::ProviderChanged(CCollaborator* provider, long reason, void* info) {
  void* radio = provider ? provider->GetBasedOn(kClassCRadioControl) : nullptr;
  void* icon = provider ? provider->GetBasedOn(kClassC7IconButton) : nullptr;
  // The void pointer goes back to CRadioControl, the type asked for, before it becomes a CPane to
  // compare. The pointer is dropped here because the button is not owned and is about to go.
  if (radio && reason == kRadioGoing && static_cast<CPane*>(static_cast<CRadioControl*>(radio)) == onButton)
    onButton = nullptr;
  bool turnedOn = false;
  CPane* button = nullptr;
  if (radio && reason == kControlValueChanged && info && *static_cast<short*>(info) == 1) {
    turnedOn = true;
    button = static_cast<CRadioControl*>(radio);
  } else if (icon && reason == kIconButtonStateChanged && info && *static_cast<unsigned char*>(info) == 1) {
    turnedOn = true;
    button = static_cast<CPane*>(icon);
  }
  if (turnedOn) {
    // A repeated "on" notice from the same button must not turn it off. An "off" notice carries 0,
    // so it leaves turnedOn false and onButton alone.
    if (onButton && onButton != button) SetRadioState(onButton, false);
    onButton = button;
  }
  CBureaucrat::ProviderChanged(provider, reason, info);
}

void CRadioGroupPane::SetRadioState(CPane* button, bool on) {
  if (!button) return;
  if (auto* radio = static_cast<CRadioControl*>(button->GetBasedOn(kClassCRadioControl))) {
    radio->SetValue(on ? 1 : 0);
    return;
  }
  if (button->GetBasedOn(kClassC7IconButton))
    if (auto* icon = dynamic_cast<CRadioStateButton*>(button)) icon->SetState(on);
}

void CRadioGroupPane::SetStationID(long id) {
  if (onButton && onButton->GetID() == id) return;
  if (onButton) SetRadioState(onButton, false);
  CView* found = FindViewByID(id);
  auto* pane = found ? static_cast<CPane*>(found->GetBasedOn(kClassCPane)) : nullptr;
  if (pane) SetRadioState(pane, true);
  onButton = pane;
}

long CRadioGroupPane::GetStationID() { return onButton ? onButton->GetID() : 0; }
