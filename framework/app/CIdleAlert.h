#pragma once
// Alerts and answers that a worker thread (or any code that must not show a
// dialog now) defers to the next idle turn. The creator does not keep the
// object: it assigns itself to the application and deletes itself after it
// was shown. At most five are open at once (they nest, because a modal
// dialog keeps running idle turns); further texts go to the error log
// (LogWindowError).

#include <string_view>

#include "framework/app/CChore.h"
#include "framework/core/Toolbox.h"

class CIdleAlert : public CChore {
 public:
  explicit CIdleAlert(ConstStringPtr text);
  explicit CIdleAlert(const char* text);
  CIdleAlert(short listId, short index);
  ~CIdleAlert() override = default;

  void* GetBasedOn(short classId) override;
  void Perform(long* sleep) override;
  virtual void DoDialog();

  std::string_view GetText() const;

  static constexpr long kMaxOpen = 5;

 protected:
  // For subclasses, which assign themselves once they are whole: the main
  // thread may perform the chore the moment it is assigned.
  CIdleAlert(ConstStringPtr text, bool assign);

  Str255 text = {};
};

class CIdleAnswer : public CIdleAlert {
 public:
  explicit CIdleAnswer(ConstStringPtr text);
  void* GetBasedOn(short classId) override;
  void DoDialog() override;
};

// Deferred alert dialogs open at the moment.
extern long gCIdleAlertCount;
// Set while a drag delivers data to its destination; deferred alerts wait.
extern bool gDragToDest;
