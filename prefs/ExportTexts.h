#pragma once
// The texts a delimited-text export writes for money, numbers, percentages
// and dates: the user's export formats where the export set them, else the
// locale's plain forms. Each answers a shared text valid until the next
// call of the same function.

#include <memory>
#include <string>

#include "framework/core/Toolbox.h"
#include "util/dates/DateTime.h"

class CNumberFormat;

struct ExportFormats {
  std::unique_ptr<CNumberFormat> percentFormat;
  bool percentSet = false;
  bool percentTimes100 = false;  // fractions are written as hundredths
  std::unique_ptr<CNumberFormat> moneyFormat;
  bool moneySet = false;
  std::unique_ptr<CNumberFormat> numberFormat;
  bool numberSet = false;
  bool dateSet = false;
  // 'D', 'M' and 'Y' stand for digits of the day, month and year; a
  // pattern that begins with a digit is a date style instead.
  std::string datePattern;
};

// Filled by the export before a run.
extern ExportFormats gExportFormats;

// Empty for the not-available value and on error.
const char* MakeExportMoneyString(double amount);
const char* MakeExportNumberString(double number);
const char* MakeExportPercentageString(double fraction);
const char* MakeExportDateString(LongDateTime date);
void MakeExportDateString(LongDateTime date, StringPtr text);

// Asks before the decimal point, a return or a blank becomes the delimiter
// of an export or import; true to go on.
bool ConfirmDelimiter(char32_t delimiter);
