#pragma once
// The program password dialog (2051): the prompt names the user, and each
// text typed goes to a check that never hands the stored password here.
// Three wrong entries end it as cancelled. What was typed is wiped from
// the field and from memory.

#include "framework/core/CString.h"
#include "ui/dialogs/CDLOGExtraDir.h"
#include "ui/dialogs/StandardDialogs.h"

constexpr short kCheckPassDialog = 2051;

class CCheckPass : public CDLOGExtraDir {
 public:
  static constexpr short kPasswordField = 3;
  static constexpr short kPromptItem = 4;
  static constexpr short kMaxWrong = 3;

  CCheckPass(const CString& userName, const PasswordCheck& check);
  ~CCheckPass() override;

  void DoCommand(long command) override;
  short GetWrongCount() const { return wrong; }

 private:
  PasswordCheck check;
  short wrong = 0;
};

// Runs the dialog: true once a typed password passed the check.
bool AskProgramPassword(const CString& userName, const PasswordCheck& check);
