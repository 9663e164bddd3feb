#pragma once
// A plain pane that supervises its radio buttons and keeps one of them on:
// when a button reports that it turned on, the one on before is turned off.
// Its owner sets and reads the chosen button by view id (the station id).

#include "framework/views/CPane.h"

// An icon button's state changed; the information points at its state byte.
constexpr long kIconButtonStateChanged = 2004;

// What a group pane needs of a button that is not a radio control (the
// icon buttons): to be set on or off.
class CRadioStateButton {
 public:
  virtual ~CRadioStateButton() = default;
  virtual void SetState(bool on) = 0;
};

class CRadioGroupPane : public CPane {
 public:
  CRadioGroupPane(CView* enclosure, CBureaucrat* supervisor, long width, long height, long h, long v,
                  SizingOption hSizing, SizingOption vSizing);
  ~CRadioGroupPane() override = default;

  void* GetBasedOn(short classId) override;
  // Every notice climbs on to the supervisor afterwards.
  void ProviderChanged(CCollaborator* provider, long reason, void* info) override;

  // A radio button or an icon button on or off; other panes are left alone.
  virtual void SetRadioState(CPane* button, bool on);
  // Turns on the subview with view id `id` (every button off when none has it).
  virtual void SetStationID(long id);
  // The view id of the button that is on; 0 when none is.
  virtual long GetStationID();

  CPane* GetOnButton() const { return onButton; }

 private:
  CPane* onButton = nullptr;  // not owned
};
