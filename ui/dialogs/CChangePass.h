#pragma once
// The password change dialog. The old password is never handed to it: a
// check judges what the user typed. Typed passwords are kept exactly as
// typed and are wiped from the fields and from memory when it goes.

#include "framework/core/CString.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/dialogs/StandardDialogs.h"

class CChangePass : public CDLOGExtraDir {
 public:
  // An empty check means there is no old password to ask for.
  CChangePass(const PasswordCheck& oldMatches, bool mustChange);
  ~CChangePass() override;

  void DoCommand(long command) override;

  const CString& GetNewPassword() const { return newPassword; }
  short GetWrongOldCount() const { return wrongOld; }
  // Overwrites the accepted password's bytes.
  void WipeNewPassword();

  static constexpr short kOldField = 3;
  static constexpr short kNewField = 4;
  static constexpr short kAgainField = 5;
  static constexpr short kMaxWrongOld = 3;

 private:
  void SelectField(short id);
  bool OldFieldShown();

  PasswordCheck oldMatches;
  short wrongOld = 0;
  CString newPassword;
};

// Overwrites a text's bytes before it is let go.
void WipeCString(CString* text);
