#pragma once
// The part of a button that can belong to a group: check boxes, radio
// buttons and icon buttons carry it. A button registers with the first
// view up its enclosure chain that is a group-button enclosure; when it
// turns on, that enclosure tells every member, and each member that shares
// the group id turns itself off when either of the two is a radio button.
// Group 0 is no group: such a button never affects others and is never
// turned off by them.
//
// A class that mixes this in with a view answers GetBasedOn(kClassCGroupButton)
// with CGroupButton::GetBasedOn, so the pointer it hands out is this part's.

class CGroupButtonEnclosure;
class CView;

class CGroupButton {
 public:
  explicit CGroupButton(short groupID = 0) : groupID(groupID) {}
  // Registers at once with the enclosure found from `start` upwards.
  CGroupButton(short groupID, CView* start);
  CGroupButton(const CGroupButton&) = delete;
  CGroupButton& operator=(const CGroupButton&) = delete;
  // Leaves the enclosure's list.
  virtual ~CGroupButton();

  // Registers with the enclosure found from `start` upwards; nothing when
  // the button is registered already.
  void IGroupButton(CView* start);

  virtual void* GetBasedOn(short classId);
  // Another member of the enclosure turned on.
  virtual void TurningOn(CGroupButton* other);
  virtual short GetButtonValue() { return 0; }
  virtual void SetButtonValue(short /*value*/) {}
  // Called by the button as it turns on.
  virtual void TellTurningOn();
  virtual void TurnOff() = 0;
  virtual bool IsRadioButton() { return false; }

  short GetGroupID() const { return groupID; }
  void SetGroupID(short id) { groupID = id; }
  CGroupButtonEnclosure* GetGroupEnclosure() const { return groupEnclosure; }

 private:
  friend class CGroupButtonEnclosure;

  short groupID = 0;
  CGroupButtonEnclosure* groupEnclosure = nullptr;  // not owned
};

// The first group-button enclosure from `view` up its enclosure chain, or null.
CGroupButtonEnclosure* FindGroupButtonEnclosure(CView* view);
