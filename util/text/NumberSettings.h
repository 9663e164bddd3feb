#pragma once
// What the number functions need to know of the user's locale. The
// preferences layer, which sits above the utilities, fills it in at
// start-up and whenever the user changes the locale; until then numbers are
// written the US way with two money decimals.

#include <string>

struct NumberSettings {
  std::string decimalSeparator = ".";
  std::string thousandsSeparator = ",";
  short currencyPlaces = 2;
  std::string currencySymbol = "$";
  bool currencyBefore = true;  // the symbol precedes the amount
};

void SetNumberSettings(NumberSettings settings);
const NumberSettings& GetNumberSettings();
