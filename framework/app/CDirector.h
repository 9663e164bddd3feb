#pragma once
// Manages one main window: the window's supervisor in the chain of command.
// It remembers which bureaucrat inside its window was the current target so
// that selecting the window again restores it, records which window the last
// undoable task belongs to, keeps a changed flag, and closes itself when its
// main window is closed or when its last window and subordinate director are
// gone. A director deletes itself when it closes.

#include "framework/app/CDirectorOwner.h"
#include "framework/scripting/ScriptingTypes.h"

class CAppleEvent;
class CView;
class CWindow;

class CDirector : public CDirectorOwner {
 public:
  explicit CDirector(CDirectorOwner* owner);
  ~CDirector() override;

  void IDirector(CDirectorOwner* owner);
  void* GetBasedOn(short classId) override;

  virtual void Activate();
  virtual void Deactivate();
  virtual void DoCloseEvent(CAppleEvent* event, AEDesc* reply);
  virtual void CloseWind(CWindow* window);
  virtual void ActivateWind(CWindow* window);
  virtual void DeactivateWind(CWindow* window);
  virtual bool IsActive();
  virtual bool OwnsWindow(CWindow* window);
  virtual CWindow* GetWindow();
  virtual CView* FindViewByID(long id);
  virtual void CloneWindow(CWindow* window, CAppleEvent* event, AEDesc* reply);
  virtual void ChangeName(ConstStringPtr name);

  void Notify(CTask* task) override;
  void NotifyClean(CTask* task) override;
  bool IsTaskWindowInFront() override;
  void SetChanged(bool changed) override;
  bool GetChanged() override;
  void ToggleChanged() override;
  void DoCommand(long command) override;
  void UpdateMenus() override;
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;
  void RemoveDirector(CDirector* director) override;
  void ActivateDirector(CDirector* director) override;
  void DeactivateDirector(CDirector* director) override;
  void Suspend() override;
  void Resume() override;
  // Closes the owned directors, then deletes this one; false without effect
  // when one refuses or when a close is already in progress.
  bool Close(bool quitting) override;

  // The window the subclass made; the director owns it when it is the
  // window's supervisor.
  void SetWindow(CWindow* aWindow) { window = aWindow; }
  // While the application is in the background: whether this director
  // comes back active, re-activating its window, when the application resumes.
  void SetResumeState(bool activeOnResume) { active = suspendedActive = activeOnResume; }
  CBureaucrat* GetGopher() const { return gopher; }
  void SetGopher(CBureaucrat* aGopher) { gopher = aGopher; }

  // The window of the last undoable task; null when none.
  static CWindow* cTaskWindow;

 protected:
  CWindow* window = nullptr;
  CBureaucrat* gopher = nullptr;  // not owned
  bool suspendedActive = false;
  bool closing = false;
  bool changed = false;
  bool previousChanged = false;
};

constexpr long cmdClose = 4;
