#pragma once
// What shared record files ask of the application: whether the user's
// to-do document is there and whether the program is quitting.

#include "documents/shared/CMultiUserDoc.h"

class CQuoteApp;

class CQuoteSharedServices final : public CSharedDocServices {
 public:
  explicit CQuoteSharedServices(CQuoteApp& app) : app(app) {}

  // Synchronisation comes with its own commands: nothing happens yet.
  void Synchronize(CMultiUserDoc*) override {}
  bool HasToDoDocument() override;
  bool Quitting() override;

 private:
  CQuoteApp& app;
};
