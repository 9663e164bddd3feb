#pragma once
// "mailto:" addresses open a new e-mail in the program's own mail centre,
// which lives far above the utilities. The application implements this and
// sets it when it is made.

#include <string_view>

class CMailCentreService {
 public:
  virtual ~CMailCentreService() = default;
  // A new e-mail from the user, addressed to `to`, shown in its window.
  virtual void NewEMailTo(std::string_view to) = 0;
};

// Null until the application sets it.
CMailCentreService* MailCentreService();
void SetMailCentreService(CMailCentreService* service);
