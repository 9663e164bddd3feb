#pragma once
// A bureaucrat that owns directors and passes activation, suspension,
// resumption, quitting and closing to them. The application is one, and so
// is every director.

#include "framework/core/CBureaucrat.h"
#include "framework/core/CPtrArray.h"

class CDirector;

class CDirectorOwner : public CBureaucrat {
 public:
  explicit CDirectorOwner(CDirectorOwner* supervisor);
  // Deletes the directors still owned.
  ~CDirectorOwner() override;

  void IDirectorOwner(CDirectorOwner* aSupervisor) { IBureaucrat(aSupervisor); }
  void* GetBasedOn(short classId) override;

  virtual void AddDirector(CDirector* director);
  virtual void RemoveDirector(CDirector* director);
  virtual void ActivateDirector(CDirector* director);
  virtual void DeactivateDirector(CDirector* director);
  virtual void Suspend();
  virtual void Resume();
  virtual bool Quit();
  // Closes the owned directors, first first; false at the first refusal.
  virtual bool Close(bool quitting);

  // Most recently activated first; null while there are none.
  CPtrArray<CDirector>* GetDirectors() const { return directors; }
  bool HasDirectors() { return directors && directors->GetNumItems() > 0; }
  bool IsOwnerActive() const { return active; }

 protected:
  void DeleteDirectors();

  CPtrArray<CDirector>* directors = nullptr;  // owned, with the directors in it
  CPtrArray<CDirector>* deleting = nullptr;   // the list DeleteDirectors works through
  bool active = false;
};

// The owner a bureaucrat's supervisor is, or null.
CDirectorOwner* AsDirectorOwner(CBureaucrat* bureaucrat);
