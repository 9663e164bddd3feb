/*
 * Turns dates and times into text and typed text back into seconds. For output,
 * MyLongSecondsToDate splits the time into its parts, and ShortDate or WordDate arranges them by
 * the settings' order. For input, MyString2Date looks for the words for today, yesterday and
 * tomorrow first; failing those, ParseDateParts cuts the text into tokens, gives each a role by
 * the same order and checks the result against the calendar. MyString2Time instead walks the text
 * with one index that its helpers advance. The settings are read anew at each call, so a change
 * takes effect at once.
 */
#include "util/dates/DateText.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "platform/resources/Resources.h"
#include "util/dates/DateSettings.h"

namespace {

constexpr plat::UInt32 kSwitchStyleShort = 1024;
constexpr plat::UInt32 kSwitchStyleAbbrev = 2048;
constexpr plat::UInt32 kSwitchStyleLongNoWeekday = 4096;

constexpr LongDateTime kSecondsPerHour = 3600;
constexpr LongDateTime kSecondsPerMinute = 60;
constexpr int kMinMonthPrefix = 3;  // "Sept" and "Sep" both mean September

// The string list comes first; a missing or empty item falls back to the settings' weekday names
// or to an English word. An unknown item gives an empty string, which ContainsFolded never finds.
std::string DateWord(plat::SInt16 item) {
  std::string word;
  if (plat::GetIndString(word, kDateWordsList, item) && !word.empty()) return word;
  const DateSettings& s = GetDateSettings();
  if (item >= 1 && item <= 7) return s.weekdays[std::size_t(item - 1)];
  switch (item) {
    case kDateWordToday: return "Today";
    case kDateWordYesterday: return "Yesterday";
    case kDateWordTomorrow: return "Tomorrow";
    default: return {};
  }
}

// Case folding covers ASCII only; other letters must match as typed.
char Fold(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

bool EqualFolded(std::string_view a, std::string_view b) {
  // The sizes must be compared first: this form of std::equal reads as many bytes from b as a
  // holds and would run past a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Fold(x) == Fold(y); });
}

bool ContainsFolded(std::string_view text, std::string_view word) {
  // std::search finds an empty word at the start of any text, so without this test a date word
  // that came back empty would match whatever was typed.
  if (word.empty()) return false;
  auto it = std::search(text.begin(), text.end(), word.begin(), word.end(),
                        [](char x, char y) { return Fold(x) == Fold(y); });
  return it != text.end();
}

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  return prefix.size() <= text.size() && EqualFolded(text.substr(0, prefix.size()), prefix);
}

std::string Number(int n, bool pad) {
  std::string s = std::to_string(n);
  // A new string rather than an insert in place: GCC 12 takes the insert
  // for an overlapping copy in optimised builds.
  if (pad && s.size() < 2) return std::string(1, '0').append(s);
  return s;
}

std::string ShortDate(const LongDateRec& r) {
  const DateSettings& s = GetDateSettings();
  const std::string d = Number(r.day, s.dayLeadingZero);
  const std::string m = Number(r.month, s.monthLeadingZero);
  // Without the century the year is padded whatever the leading-zero settings say: 2005 gives 5
  // and shows as "05".
  const std::string y = s.century ? std::to_string(r.year) : Number(r.year % 100, true);
  const std::string& sep = s.dateSeparator;
  switch (s.order) {
    case DateOrder::DayMonthYear: return d + sep + m + sep + y;
    case DateOrder::YearMonthDay: return y + sep + m + sep + d;
    case DateOrder::MonthYearDay: return m + sep + y + sep + d;
    case DateOrder::DayYearMonth: return d + sep + y + sep + m;
    case DateOrder::YearDayMonth: return y + sep + d + sep + m;
    case DateOrder::MonthDayYear: break;
  }
  return m + sep + d + sep + y;
}

// The month and weekday index the name arrays after subtracting 1, so the record must hold a month
// of 1 to 12 and a weekday of 1 to 7, as those from MyLongSecondsToDate do.
std::string WordDate(const LongDateRec& r, bool abbreviated, bool weekday) {
  const DateSettings& s = GetDateSettings();
  const std::string& month = (abbreviated ? s.shortMonths : s.months)[std::size_t(r.month - 1)];
  const std::string d = std::to_string(r.day);
  const std::string y = std::to_string(r.year);
  std::string text;
  // Words keep the year at one end: the orders that put it in the middle
  // read as the order that starts as they do.
  switch (s.order) {
    case DateOrder::DayMonthYear:
    case DateOrder::DayYearMonth: text = d + " " + month + " " + y; break;
    case DateOrder::YearMonthDay:
    case DateOrder::YearDayMonth: text = y + " " + month + " " + d; break;
    case DateOrder::MonthDayYear:
    case DateOrder::MonthYearDay: text = month + " " + d + ", " + y; break;
  }
  if (!weekday) return text;
  const std::string& name = (abbreviated ? s.shortWeekdays : s.weekdays)[std::size_t(r.dayOfWeek - 1)];
  return name + ", " + text;
}

// Tokens of a typed date: numbers and words; everything else separates.
struct Token {
  bool number = false;
  // A view into the text given to Tokenize, so a token must not outlive that text.
  std::string_view text;
};

bool IsWordByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalpha(u) || u >= 0x80;  // bytes of UTF-8 letters count as letters
}

// A token ends where the kind of character changes, so no separator is needed: "15March2024" gives
// 15, March and 2024. Any other byte is stepped over alone and leaves no token.
std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t j = i + 1;
    if (std::isdigit(c)) {
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      tokens.push_back({true, text.substr(i, j - i)});
    } else if (IsWordByte(text[i])) {
      while (j < text.size() && IsWordByte(text[j])) ++j;
      tokens.push_back({false, text.substr(i, j - i)});
    }
    i = j;
  }
  return tokens;
}

// Months are tried in calendar order and the first match wins. "Sept" equals neither name of
// September but begins the full one, so index 8 gives month 9. A word under three bytes counts
// only when it equals a whole name.
std::optional<int> MonthOfWord(std::string_view word) {
  const DateSettings& s = GetDateSettings();
  for (std::size_t m = 0; m < 12; ++m) {
    if (EqualFolded(word, s.shortMonths[m]) || EqualFolded(word, s.months[m])) return int(m) + 1;
    if (word.size() >= kMinMonthPrefix && StartsWithFolded(s.months[m], word)) return int(m) + 1;
  }
  return std::nullopt;
}

bool IsWeekdayWord(std::string_view word) {
  const DateSettings& s = GetDateSettings();
  for (std::size_t d = 0; d < 7; ++d) {
    if (EqualFolded(word, s.weekdays[d]) || EqualFolded(word, s.shortWeekdays[d])) return true;
  }
  return false;
}

// A number of at most `maxDigits` digits; longer numbers are no date part.
std::optional<int> SmallNumber(std::string_view digits, std::size_t maxDigits) {
  // The limit also keeps n far from overflowing, however many digits were typed.
  if (digits.size() > maxDigits) return std::nullopt;
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

// The number of digits is kept beside the value because "24" and "0024" both read as 24, yet only
// the first is to be moved into a nearby century.
struct YearPart {
  int value = 0;
  bool twoDigits = false;
};

// A two-digit year is the one within fifty years of the current year.
int FullYear(const YearPart& y, int currentYear) {
  if (!y.twoDigits) return y.value;
  // Starts in the current century and then shifts by 100 if needed, so the result lies from 50
  // years back to 49 ahead. In 2024, 73 stays 2073, while 74 becomes 2074, reaches the upper limit
  // and turns into 1974.
  int year = currentYear - currentYear % 100 + y.value;
  if (year < currentYear - 50) year += 100;
  if (year >= currentYear + 50) year -= 100;
  return year;
}

// Measures from the first of this month to the first of the next. For December that asks for month
// 13, which LongDateToSeconds carries into January of the next year.
int DaysInMonth(int year, int month) {
  return int((LongDateToSeconds(year, month + 1, 1) - LongDateToSeconds(year, month, 1)) / kSecondsPerDay);
}

bool ParseDateParts(std::string_view text, LongDateTime& out) {
  constexpr std::size_t kMaxDayDigits = 2;
  constexpr std::size_t kMaxYearDigits = 4;
  // The date is the first run of numbers and at most one month name;
  // weekday names inside it are passed over, anything else ends it.
  std::vector<std::string_view> numbers;
  std::optional<int> namedMonth;
  std::size_t monthAfter = 0;  // how many numbers came before the month name
  for (const Token& t : Tokenize(text)) {
    // Three parts make a full date, so the time in "3/15/2024 10:30" is never looked at.
    if (numbers.size() + (namedMonth ? 1 : 0) == 3) break;
    if (t.number) {
      numbers.push_back(t.text);
    } else if (auto m = !namedMonth ? MonthOfWord(t.text) : std::nullopt) {
      // From here on month names are no longer looked up, so a second one ends the date unless it
      // is also a weekday word.
      namedMonth = m;
      monthAfter = numbers.size();
    } else if (!IsWeekdayWord(t.text)) {
      // This applies before the first part too: "on March 5" stops at "on" and yields no date.
      break;
    }
  }

  const DateSettings& s = GetDateSettings();
  std::optional<int> month, day;
  std::optional<YearPart> year;
  auto asYear = [&](std::string_view digits) -> std::optional<YearPart> {
    auto n = SmallNumber(digits, kMaxYearDigits);
    if (!n) return std::nullopt;
    return YearPart{*n, digits.size() <= 2};
  };
  // A day of more than two digits comes back empty and fails the test further down; that is how
  // "March 2024", whose single number is taken for the day, is refused.
  auto asDay = [&](std::string_view digits) { return SmallNumber(digits, kMaxDayDigits); };

  if (namedMonth) {
    month = namedMonth;
    if (numbers.empty() || numbers.size() > 2) return false;
    if (numbers.size() == 1) {
      day = asDay(numbers[0]);
    } else if ((s.order == DateOrder::YearMonthDay && monthAfter == 1) ||
               (s.order == DateOrder::YearDayMonth && monthAfter == 2) ||
               (s.order == DateOrder::MonthYearDay && monthAfter == 0)) {
      year = asYear(numbers[0]);  // "2024 March 15", "2024 15 March", "March 2024 15"
      day = asDay(numbers[1]);
    } else {
      // Otherwise the day comes before the year, as in "15 March 2024". This also holds under a
      // year-first order when the month name leads, as in "March 15 2024".
      day = asDay(numbers[0]);
      year = asYear(numbers[1]);
    }
    // A year that was typed but cannot be read, such as one of five digits, has to fail here;
    // further down an empty year means the current one.
    if (numbers.size() == 2 && !year) return false;
  } else {
    if (numbers.size() < 2) return false;
    const bool withYear = numbers.size() == 3;
    std::string_view m, d, y;
    // With only two numbers the year drops out of the order and the other two keep their sequence,
    // so "3/15" is month 3, day 15 under YearMonthDay as well.
    switch (s.order) {
      case DateOrder::MonthDayYear:
        m = numbers[0], d = numbers[1];
        if (withYear) y = numbers[2];
        break;
      case DateOrder::DayMonthYear:
        d = numbers[0], m = numbers[1];
        if (withYear) y = numbers[2];
        break;
      case DateOrder::YearMonthDay:
        if (withYear) {
          y = numbers[0], m = numbers[1], d = numbers[2];
        } else {
          m = numbers[0], d = numbers[1];
        }
        break;
      case DateOrder::MonthYearDay:
        m = numbers[0], d = numbers[1];
        // The third number replaces the day set above: "3/2024/15" is month 3, year 2024, day 15.
        if (withYear) y = numbers[1], d = numbers[2];
        break;
      case DateOrder::DayYearMonth:
        d = numbers[0], m = numbers[1];
        if (withYear) y = numbers[1], m = numbers[2];
        break;
      case DateOrder::YearDayMonth:
        d = numbers[0], m = numbers[1];
        if (withYear) y = numbers[0], d = numbers[1], m = numbers[2];
        break;
    }
    month = SmallNumber(m, kMaxDayDigits);
    day = asDay(d);
    if (withYear && !(year = asYear(y))) return false;
  }

  if (!month || !day) return false;
  const int currentYear = MyLongSecondsToDate(GetLongDateTime()).year;
  const int fullYear = year ? FullYear(*year, currentYear) : currentYear;
  if (fullYear < 1 || *month < 1 || *month > 12) return false;
  // LongDateToSeconds carries surplus days into the next month, so without this check "2/30/2024"
  // would be accepted as 1 March. `out` is written only after all checks have passed.
  if (*day < 1 || *day > DaysInMonth(fullYear, *month)) return false;
  out = LongDateToSeconds(fullYear, *month, *day);
  return true;
}

// "pm", "PM" and "p.m." all mark the afternoon: dots are passed over.
bool StartsWithMarker(std::string_view text, std::string_view marker) {
  std::size_t i = 0;
  for (char m : marker) {
    if (m == '.') continue;
    while (i < text.size() && text[i] == '.') ++i;
    // Text that ends before the marker does is no match, so "p" alone does not stand for "PM".
    if (i == text.size() || Fold(text[i]) != Fold(m)) return false;
    ++i;
  }
  // An empty suffix in the settings must not match, or any time typed would count as marked.
  return !marker.empty();
}

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Reads up to two digits at `i`; false when there is none.
bool ReadTimeNumber(std::string_view text, std::size_t& i, int& value) {
  std::size_t start = i;
  value = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) value = value * 10 + (text[i++] - '0');
  // A longer run of digits is refused as a whole, not split after two, so "130" is no time.
  return i > start && i - start <= 2;
}

// Tries the separator from the settings first and then accepts a colon or a dot, so "13.05" and
// "13:05" both work under any settings.
bool ReadTimeSeparator(std::string_view text, std::size_t& i) {
  const std::string& sep = GetDateSettings().timeSeparator;
  std::size_t len = 0;
  if (!sep.empty() && text.substr(i, sep.size()) == sep) {
    len = sep.size();
  } else if (i < text.size() && (text[i] == ':' || text[i] == '.')) {
    len = 1;
  }
  // A separator counts only when a number follows it.
  if (len == 0 || i + len >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i + len]))) return false;
  // The index moves only on success. In "9.pm" no digit follows the dot, so the index stays on it
  // and StartsWithMarker passes over it to find the suffix.
  i += len;
  return true;
}

}  // namespace

std::string MyLongDateString(LongDateTime when, DateForm form) {
  const LongDateRec r = MyLongSecondsToDate(when);
  switch (form) {
    case kLongDate: return WordDate(r, false, true);
    case kAbbrevDate: return WordDate(r, true, true);
    case kShortDate: break;
  }
  return ShortDate(r);
}

std::string MyLongTimeString(LongDateTime when, bool withSeconds) {
  const DateSettings& s = GetDateSettings();
  const LongDateRec r = MyLongSecondsToDate(when);
  int hour = r.hour;
  if (!s.clock24) {
    // Hours 0 and 12 both come out as 12, and 15 becomes 3.
    hour %= 12;
    if (hour == 0) hour = 12;
  }
  // The hour is padded only on a 24-hour clock: "09:05" against "9:05 AM".
  std::string text = Number(hour, s.clock24) + s.timeSeparator + Number(r.minute, true);
  if (withSeconds) text += s.timeSeparator + Number(r.second, true);
  if (!s.clock24) text += " " + (r.pm ? s.pm : s.am);
  return text;
}

std::string GetMyDateString(LongDateTime when, int style) {
  const LongDateRec r = MyLongSecondsToDate(when);
  switch (style) {
    case kDateStyleShort: return ShortDate(r);
    case kDateStyleAbbrev: return WordDate(r, true, true);
    case kDateStyleLongNoWeekday: return WordDate(r, false, false);
    default: return WordDate(r, false, true);
  }
}

// When several bits are set the first one tested wins, so short goes before abbreviated; with none
// of them set the style is the long date with its weekday.
int PrefDateFormat() {
  const plat::UInt32 word = GetDateSettings().userSwitches;
  if (word & kSwitchStyleShort) return kDateStyleShort;
  if (word & kSwitchStyleAbbrev) return kDateStyleAbbrev;
  if (word & kSwitchStyleLongNoWeekday) return kDateStyleLongNoWeekday;
  return kDateStyleLong;
}

std::string GetDisplayDate(LongDateTime when) {
  constexpr LongDateTime kDay = kSecondsPerDay;
  constexpr LongDateTime kWeekdayReach = 6 * kDay;
  // Signed: a date before today must compare as negative to be yesterday or
  // a recent weekday.
  const LongDateTime d = when - StartOfToday();
  if (d >= 0 && d < kDay) return DateWord(kDateWordToday);
  if (d >= -kDay && d < 0) return DateWord(kDateWordYesterday);
  if (d >= kDay && d < 2 * kDay) return DateWord(kDateWordTomorrow);
  // The reach ends at six days because a date seven days back has the same weekday name as today.
  // The day of the week, 1 for Sunday, is itself the item number in the word list.
  if (d >= -kWeekdayReach && d < -kDay) return DateWord(MyLongSecondsToDate(when).dayOfWeek);
  return MyLongDateString(when, kShortDate);
}

std::string MakeCompareDateValue(LongDateTime when, int style) {
  if (style == kCompareTime) return MyLongTimeString(when, false);
  if (style == kCompareLongDate) return MyLongDateString(when, kLongDate);
  return MyLongDateString(when, kShortDate);
}

// The word may stand anywhere, even inside a longer one. On false `out` is left as it was.
bool MyDayNameString2Date(std::string_view text, LongDateTime& out, plat::SInt16 item, int dayOffset) {
  if (!ContainsFolded(text, DateWord(item))) return false;
  out = StartOfToday() + LongDateTime(dayOffset) * kSecondsPerDay;
  return true;
}

bool MyString2Date(std::string_view text, LongDateTime& out) {
  if (text.empty()) return false;
  // The words are tried before any number is read, so "tomorrow 3/5" means tomorrow. If the text
  // holds several of them, the order of these calls decides.
  if (MyDayNameString2Date(text, out, kDateWordToday, 0)) return true;
  if (MyDayNameString2Date(text, out, kDateWordYesterday, -1)) return true;
  if (MyDayNameString2Date(text, out, kDateWordTomorrow, 1)) return true;
  return ParseDateParts(text, out);
}

bool MyString2Time(std::string_view text, LongDateTime& out) {
  constexpr int kMaxHour = 23;
  constexpr int kMaxMinute = 59;
  constexpr int kHalfDay = 12;
  const DateSettings& s = GetDateSettings();
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  int hour = 0, minute = 0, second = 0;
  if (!ReadTimeNumber(text, i, hour)) return false;
  if (ReadTimeSeparator(text, i)) {
    if (!ReadTimeNumber(text, i, minute)) return false;
    // Seconds are optional, but once a separator with a digit behind it has been read, a bad
    // number fails the whole text instead of being ignored.
    if (ReadTimeSeparator(text, i) && !ReadTimeNumber(text, i, second)) return false;
  }
  while (i < text.size() && IsSpace(text[i])) ++i;
  const std::string_view rest = text.substr(i);
  std::optional<bool> afternoon;
  if (StartsWithMarker(rest, s.pm)) {
    afternoon = true;
  } else if (StartsWithMarker(rest, s.am)) {
    afternoon = false;
  }
  if (minute > kMaxMinute || second > kMaxMinute) return false;
  if (afternoon) {
    // With a suffix only hours 1 to 12 are valid, so "13 pm" and "0 am" fail. The remainder turns
    // 12 into 0 before the half day is added: 12 am gives 0, 12 pm gives 12 and 1 pm gives 13.
    // Without a suffix the hour is read on a 24-hour clock.
    if (hour < 1 || hour > kHalfDay) return false;
    hour %= kHalfDay;
    if (*afternoon) hour += kHalfDay;
  } else if (hour > kMaxHour) {
    return false;
  }
  out = hour * kSecondsPerHour + minute * kSecondsPerMinute + second;
  return true;
}
