#pragma once
// The program's application object. For now it only starts the framework's
// application with the program's memory reserve and keeps cancellations
// quiet; the menus, documents and windows come with their own parts.

#include "framework/app/CApplication.h"

class CQuoteApp : public CApplication {
 public:
  // The program's reserve: 128 KB, drawn on down to 20 KB.
  static constexpr short kExtraMasters = 100;
  static constexpr long kReserveSize = 131072;
  static constexpr long kNormalMinimum = 20480;
  static constexpr long kCriticalMinimum = 20480;

  void IQuoteApp();
  // A cancelled operation (18) or a user cancel (-128) is not an error to
  // report: both leave the loop as the silent code 1.
  void Process1Event() override;
  // Opens an empty untitled window once the loop has started.
  void StartUpAction(short preloadCount) override;
  // New and Open stay disabled: the program has no kind of document to
  // make or open yet, and an enabled command must do something.
  void UpdateMenus() override;
};
