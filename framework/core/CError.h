#pragma once
// The alert poster: shows resource-based warnings, and is the last resort
// when the application's own alerts cannot be found.

class CError {
 public:
  virtual ~CError() = default;

  // Alert 128 with string `index` of list `listId` as its first parameter.
  virtual void PostAlert(short listId, short index);

  // Tells the user, in words that need no resource, that the application's
  // resources are missing, then ends the program.
  [[noreturn]] void MissingResources();
};

constexpr short kPostAlertId = 128;

// The one alert poster, made by the application; null before that.
extern CError* gError;

// Ends the program at once, after the application's Exit when there is one.
[[noreturn]] void EndForMissingResources();
