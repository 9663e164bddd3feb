/*
 * Turns a due date into the figures and the wording that date controls show, counting from the
 * start of today. The day counts divide seconds by the length of a day, while the wording is
 * worked out on calendar fields so that months keep their real lengths. The virtual methods here
 * are defaults which an implementer reached through gUserPreferences may override.
 */
#include "ui/controls/UserPreferences.h"

#include "platform/resources/Resources.h"

namespace {

constexpr short kDueWords = 3000;
enum : short { kOverdue = 1, kToday = 2, kDay = 3, kWeek = 4, kMonth = 5, kYear = 6 };
constexpr short kSeveral = 4;  // the plural lies this far after the singular

std::string Word(short index) {
  std::string s;
  plat::GetIndString(s, kDueWords, index);
  return s;
}

}  // namespace

UserPreferences* gUserPreferences = nullptr;

short UserPreferences::GetDueScrollMax() {
  const LongDateTime today = StartOfToday();
  LongDateRec r = MyLongSecondsToDate(today);
  // The month can pass 12 here, as in November plus 3, so this relies on LongDateToSeconds
  // carrying it into the next year.
  const LongDateTime later = LongDateToSeconds(r.year, r.month + GetDueMonths(), r.day);
  return short((later - today) / kSecondsPerDay);
}

LongDateTime UserPreferences::GetDueTimeOffset(long days) { return StartOfToday() + days * kSecondsPerDay; }

short UserPreferences::QuoteDueScrollVal(LongDateTime date) {
  const LongDateTime today = StartOfToday();
  if (date <= today) return 0;
  return short((date - today) / kSecondsPerDay);
}

std::string UserPreferences::QuoteDueStr(LongDateTime date) {
  const LongDateTime today = StartOfToday();
  if (date >= today && date < today + kSecondsPerDay) return Word(kToday);
  const bool past = date < today;
  LongDateRec from = MyLongSecondsToDate(past ? date : today);
  LongDateRec to = MyLongSecondsToDate(past ? today : date);
  // Whole calendar months first, so "1 month" means the same day next month.
  int months = (to.year - from.year) * 12 + (to.month - from.month);
  // The last month is not complete yet. From 10 March to 2 May gives 2, then 1; 10 April to 2 May
  // leaves 22 days, so the text reads 1 month, 3 weeks, 1 day.
  if (to.day < from.day) --months;
  const LongDateTime afterMonths = LongDateToSeconds(from.year, from.month + months, from.day);
  long days = long((LongDateToSeconds(to.year, to.month, to.day) - afterMonths) / kSecondsPerDay);
  const int parts[4] = {months / 12, months % 12, int(days / 7), int(days % 7)};
  const short words[4] = {kYear, kMonth, kWeek, kDay};
  std::string text = past ? Word(kOverdue) : std::string();
  for (int i = 0; i < 4; ++i) {
    if (parts[i] == 0) continue;
    if (!text.empty()) text += ' ';
    // A count of 1 takes the singular at 3 to 6, any other count the plural at 7 to 10.
    text += std::to_string(parts[i]) + ' ' + Word(short(words[i] + (parts[i] == 1 ? 0 : kSeveral)));
  }
  return text;
}
