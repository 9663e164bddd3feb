#pragma once
// A link of the chain of command. Keys, commands, menu updates, task
// notices, changed flags and change notices that a bureaucrat does not
// handle itself go to its supervisor. One bureaucrat at a time is the
// current target, gGopher, which receives keys and commands first.

#include <atomic>

#include "framework/core/CCollaborator.h"
#include "framework/core/Toolbox.h"

class CTask;

constexpr long kBurGainedTarget = FourCC("BUR0");
constexpr long kBurGaveUpTarget = FourCC("BUR1");

class CBureaucrat : public CCollaborator {
 public:
  explicit CBureaucrat(CBureaucrat* supervisor);
  CBureaucrat(const CBureaucrat&) = delete;
  CBureaucrat& operator=(const CBureaucrat&) = delete;
  // The current target, when deleted, hands the target to its supervisor.
  ~CBureaucrat() override;

  void IBureaucrat(CBureaucrat* aSupervisor) { supervisor = aSupervisor; }
  CBureaucrat* GetSupervisor() const { return supervisor; }

  void* GetBasedOn(short classId) override;
  // The supervisor hears a change first, then the dependents; so every
  // change a bureaucrat broadcasts climbs the whole chain.
  void BroadcastChange(long reason, void* info) override;
  // Passes the notice on to the supervisor unchanged.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  // Each passes the call to the supervisor; at the top of a chain that has
  // no application to end it, the call ends without effect.
  virtual void Notify(CTask* task);
  virtual void NotifyClean(CTask* task);
  virtual bool IsTaskWindowInFront();
  virtual void SetChanged(bool changed);
  virtual bool GetChanged();
  virtual void ToggleChanged();
  virtual void DoKeyDown(char charCode, unsigned char keyCode, EventRef event);
  virtual void DoAutoKey(char charCode, unsigned char keyCode, EventRef event);
  virtual void DoKeyUp(char charCode, unsigned char keyCode, EventRef event);
  virtual void DoCommand(long command);
  virtual void DoCommand1(long command, long param);
  // Idle work; lowers *sleep when it wants to be called again sooner.
  virtual void Dawdle(long* sleep);
  virtual void UpdateMenus();
  // Gains (true) or gives up (false) the current target. Giving up answers
  // true unless a subclass must keep the target; gaining answers false when
  // the previous target refuses to give it up, which then keeps it.
  virtual bool BecomeGopher(bool become);

 protected:
  CBureaucrat* supervisor = nullptr;  // not owned; null at the top of the chain
};

// The current target: it receives keys and commands first.
extern CBureaucrat* gGopher;
// The longest the event loop may wait for the next event, in ticks; 0 wakes
// it at once. Worker threads assigning chores write it, hence atomic.
extern std::atomic<long> gSleepTime;
