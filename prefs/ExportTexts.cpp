/*
 * Turns money, numbers, percentages and dates into the C strings an export writes, and asks before
 * a doubtful delimiter is used. A value goes through its format in gExportFormats when that format
 * is both marked as set and present, else through the current locale. Each kind of value has its
 * own string here, so a money text outlives a later call for a number. A formatting error gives an
 * empty text.
 */
#include "prefs/ExportTexts.h"

#include <cctype>

#include "platform/text/Utf8.h"
#include "prefs/CLocale.h"
#include "prefs/CNumberFormat.h"
#include "ui/dialogs/StandardDialogs.h"
#include "util/dates/DateText.h"
#include "util/text/NumberText.h"

ExportFormats gExportFormats;

namespace {

constexpr short kExportDelimiterIsDecimal = 33;
constexpr short kExportDelimiterIsSpace = 34;
constexpr int kShortDateStyle = 1;

std::string gMoneyText, gNumberText, gPercentText, gDateText;

// The general format sized for the number, without grouping.
std::string PlainNumberText(double number) {
  // BuildDefFmtNum must see the number before Double2String does: it adapts the format to this
  // number, and the values given to the constructor are only its start.
  CLocale* locale = CLocale::Current();
  if (!locale) return {};
  CNumberFormat general(locale, 15, 0, 0, true, false);
  locale->BuildDefFmtNum(number, &general, false);
  std::string text;
  return general.Double2String(number, &text) == 0 ? text : std::string();
}

std::string TextWith(const CNumberFormat& format, double number) {
  std::string text;
  return format.Double2String(number, &text) == 0 ? text : std::string();
}

// Copies the pattern from its end to its beginning; each of the capitals
// D, M and Y takes the next digit, from the right, of its number, and '0'
// once it has none left. Any other character, a small letter too, is text
// ("Day D" keeps its "ay").
std::string FillPattern(const std::string& pattern, const LongDateRec& date) {
  // Each number is used up as its letters are met, wherever they stand. For 5 March 2024,
  // "YYYY-MM-DD" gives "2024-03-05", while "YY" alone gives "24" since the higher digits are never
  // asked for.
  long day = date.day, month = date.month, year = date.year;
  std::string out(pattern);
  for (std::size_t i = out.size(); i-- > 0;) {
    long* from = nullptr;
    switch (out[i]) {
      case 'D':
        from = &day;
        break;
      case 'M':
        from = &month;
        break;
      case 'Y':
        from = &year;
        break;
      default:
        continue;
    }
    out[i] = char('0' + *from % 10);
    *from /= 10;
  }
  return out;
}

}  // namespace

const char* MakeExportMoneyString(double amount) {
  gMoneyText.clear();
  // The text is cleared first, so this return gives an empty string and not the previous amount.
  // Money has no plain number form to fall back on: without a set format or a locale money format
  // it stays empty.
  if (IsMoneyNA(amount)) return gMoneyText.c_str();
  if (gExportFormats.moneySet && gExportFormats.moneyFormat) gMoneyText = TextWith(*gExportFormats.moneyFormat, amount);
  else if (CLocale* locale = CLocale::Current(); locale && locale->GetMoneyFormat())
    gMoneyText = TextWith(*locale->GetMoneyFormat(), amount);
  return gMoneyText.c_str();
}

const char* MakeExportNumberString(double number) {
  gNumberText = gExportFormats.numberSet && gExportFormats.numberFormat ? TextWith(*gExportFormats.numberFormat, number)
                                                                        : PlainNumberText(number);
  return gNumberText.c_str();
}

const char* MakeExportPercentageString(double fraction) {
  // Scaling comes before the choice of format, so 0.25 is written as 25 by the set format and by
  // the plain form alike.
  const double value = gExportFormats.percentTimes100 ? fraction * 100 : fraction;
  gPercentText = gExportFormats.percentSet && gExportFormats.percentFormat ? TextWith(*gExportFormats.percentFormat, value)
                                                                           : PlainNumberText(value);
  return gPercentText.c_str();
}

const char* MakeExportDateString(LongDateTime date) {
  const std::string& pattern = gExportFormats.datePattern;
  // The empty test has to come before front(), which needs at least one character.
  if (!gExportFormats.dateSet || pattern.empty()) {
    gDateText = GetMyDateString(date, kShortDateStyle);
  } else if (std::isdigit(static_cast<unsigned char>(pattern.front()))) {
    // atoi stops at the first character that is not a digit, so "2" and "2 D" both mean style 2.
    gDateText = GetMyDateString(date, std::atoi(pattern.c_str()));
  } else {
    gDateText = FillPattern(pattern, MyLongSecondsToDate(date));
  }
  return gDateText.c_str();
}

void MakeExportDateString(LongDateTime date, StringPtr text) { plat::SetPString(text, MakeExportDateString(date)); }

bool ConfirmDelimiter(char32_t delimiter) {
  CLocale* locale = CLocale::Current();
  // With a decimal comma, 3,5 would fall into two fields. This test comes first, so a delimiter
  // raises one question at most.
  if (locale && delimiter == locale->GetIntl().decimalPt)
    return ConfirmDialogString(kStdAlertsList, kExportDelimiterIsDecimal, 0, 0, 0);
  if (delimiter == U'\r' || delimiter == U' ') return ConfirmDialogString(kStdAlertsList, kExportDelimiterIsSpace, 0, 0, 0);
  return true;
}
