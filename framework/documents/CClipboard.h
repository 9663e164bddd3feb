#pragma once
// The application's one clipboard (gClipboard). Every copy and paste goes
// through it: data goes on and comes off the system clipboard by
// four-character type, the menu bar asks it how much data of a type is
// there to name Paste, and scripts reach it as the application's property
// "pcli" to get or set its contents.
//
// With a window (the framework's default), the clipboard has window 200
// with a scroll pane that shows a picture on the clipboard; text is shown
// by a clipboard that has text panes (MakeClipView). While the window
// shows it follows the clipboard, also when another program copies.

#include <memory>
#include <vector>

#include "framework/app/CDirector.h"
#include "framework/scripting/CAppleEventObject.h"

class CChore;
class CPane;
class CScrollPane;

// In the documents' class-id range.
constexpr short kClassCClipboard = 420;

class CClipboard : public CDirector, public CAppleEventObject {
 public:
  static constexpr short kWindowId = 200;
  static constexpr DescType kClassID = FourCC("pcli");

  // Owned by the application. Sets gClipboard.
  explicit CClipboard(bool withWindow = false);
  ~CClipboard() override;

  void* GetBasedOn(short classId) override;

  // Command 22: brings the window forward and shows the contents, or, when
  // it shows already, puts it away ("Hide Clipboard"). Without a window,
  // nothing.
  virtual void Toggle();
  // Puts the whole block under `type`, beside what is there; platform
  // errors raised. A null block puts no bytes.
  virtual void PutGlobalScrap(OSType type, Handle data);
  // False when the clipboard has no data of `type` (or none of it). With a
  // block, the block takes the data; memory and platform errors raised.
  virtual bool GetGlobalScrap(OSType type, Handle data);
  virtual void EmptyGlobalScrap();
  virtual void EmptyScrap();
  // PutGlobalScrap, then the display follows.
  virtual void PutData(OSType type, Handle data);
  // A new block holding the data of `type`, owned by the caller. Absent:
  // false and *data null, no block left behind. A failure releases the
  // block and passes on.
  virtual bool GetData(OSType type, Handle* data);
  // 0 when there is none; never raises, since the menu bar asks this on
  // every update.
  virtual long DataSize(OSType type);
  virtual void PrivateChanged();
  virtual void UpdateDisplay();
  // An idle turn while the window shows: the display follows a clipboard
  // that changed since it was last shown (kFollowTicks apart at most).
  virtual void FollowScrap(long* sleep);
  static constexpr long kFollowTicks = 30;
  // The pane showing `data` of `type`, or null; takes the block.
  virtual CPane* MakeClipView(OSType type, Handle data);

  // Scripting.
  void DoGetDataEvent(CAppleEvent* event, AEDesc* reply) override;
  void DoSetDataEvent(CAppleEvent* event, AEDesc* reply) override;
  // The types scripts see, in the order they are offered and tried.
  virtual const std::vector<OSType>& GetSupportedTypes();
  CAppleEventObject* GetContainer() override;
  DescType GetClassID() override;
  DescType GetDefaultType() override;
  void AccessObject(DescType desiredClass, const AEDesc* container, DescType containerClass, DescType keyForm,
                    const AEDesc* keyData, AEDesc* token) override;
  void MakeSelfDescriptor(DescType* keyForm, AEDesc* keyData) override;

  // The director. The clipboard never goes with its window.
  void Suspend() override;
  void Resume() override;
  bool Close(bool quitting) override;
  // At quit the window is hidden, never deleted: the application's quit
  // passes over a window that its director agreed to put away.
  bool Quit() override;
  void CloseWind(CWindow* window) override;

  bool IsShown() const { return windowShown; }

 protected:
  CPane* clipView = nullptr;          // owned by the scroll pane's view tree
  CScrollPane* scrollPane = nullptr;  // in the window; null without one
  long lastDataSize = 0;
  bool windowShown = false;
  bool resumeActive = false;

 private:
  // The idle chore that follows the clipboard while the window shows.
  void Follow(bool on);
  std::unique_ptr<CChore> follower;
  unsigned long shownChange = 0;  // the clipboard's change count when last shown
  unsigned long lastLook = 0;     // ticks
};
