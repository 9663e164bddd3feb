#pragma once
// What the to-do records ask of the layers above them: the windows and
// dialogs a to-do, a banner or a to-do file opens. The to-do windows
// implement it and the application sets the one instance; without one the
// records work as they do in a program without windows (nothing opens, and
// a dialog answers as cancelled).

class CBanner;
class CBaseDoc;
class CTodo;
class CTodoDoc;

class CTodoService {
 public:
  virtual ~CTodoService() = default;
  // A new sticky note showing the to-do of the file, which the to-do keeps
  // as its info document; null when none can be made.
  virtual CBaseDoc* MakeStickyDoc(CTodoDoc* doc, CTodo* todo) = 0;
  // A notice of the to-do was recorded: its first open warning palette
  // closes, except that a due notice (`keepDuePalette`) leaves a palette
  // that itself shows a due notice open.
  virtual void CloseWarningPalette(CTodo* todo, bool keepDuePalette) = 0;
  // The access dialog of the file: what other users may do with it, as
  // the bits of `bits`. The owner may change them; another user sees them
  // only. True when confirmed, with the choices in `bits`.
  virtual bool AskAccessStates(CTodoDoc* doc, bool owner, unsigned long* bits) = 0;
  // The banner's dialog; true when the user confirmed, and only then has
  // the banner changed.
  virtual bool EditBanner(CBanner* banner) = 0;
  // A to-do of the file changed (another user's change taken in, or one
  // made here): every open view of the file shows it anew.
  virtual void TodoChanged(CTodoDoc* doc, CTodo* todo) = 0;
};

// Null while none is set.
CTodoService* TodoService();
void SetTodoService(CTodoService* service);
