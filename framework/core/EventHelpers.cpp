/*
 * Plain accessors over the platform event record; the two setters change the caller's event in
 * place.
 */
#include "framework/core/EventHelpers.h"

void* GetEventWindow(EventRef event) { return event->window; }

// Either output may be null when the caller wants only the other; the key code keeps its low 8
// bits, so 0x0131 gives 0x31.
void GetEventKeyCodes(EventRef event, char* charCode, unsigned char* keyCode) {
  if (charCode) *charCode = char(event->character);
  if (keyCode) *keyCode = static_cast<unsigned char>(event->keyCode & 0xFF);
}

plat::UInt32 GetEventModifiers(EventRef event) { return event->modifiers; }

bool GetEventHasCommandKeyDown(EventRef event) { return (event->modifiers & plat::cmdKey) != 0; }

bool GetEventHasShiftKeyDown(EventRef event) { return (event->modifiers & plat::shiftKey) != 0; }

void SetEventHasShiftKeyDown(plat::Event* event, bool down) {
  if (down)
    event->modifiers |= plat::shiftKey;
  else
    event->modifiers &= ~plat::UInt32(plat::shiftKey);
}

Point GetEventMouseWhere(EventRef event) { return event->where; }

void SetEventMouseWhere(plat::Event* event, Point where) { event->where = where; }

plat::UInt32 GetEventWhen(EventRef event) { return event->when; }

short GetEventMouseButton(EventRef event) {
  switch (event->button) {
    case plat::kSecondaryButton:
      return 1;
    case plat::kTertiaryButton:
      return 2;
    default:
      // Control matters only here, so a tertiary press with Control held still answers 2.
      return (event->modifiers & plat::controlKey) ? 1 : 0;
  }
}
