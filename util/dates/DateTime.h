#pragma once
// Dates and times as a signed 64-bit count of seconds since midnight at the
// start of 1 January 1904, local time. Stored records hold this count, so the
// epoch and the unit never change. Dates follow the Gregorian calendar in
// both directions, so counts before 1904 are negative.

#include <functional>

#include "platform/types.h"

using LongDateTime = plat::SInt64;

constexpr LongDateTime kSecondsPerDay = 86400;

// A date-time split into its parts. Months and days count from 1; the day of
// the week runs from 1 = Sunday to 7 = Saturday; week 1 of a year is the
// Sunday-to-Saturday week that holds 1 January.
struct LongDateRec {
  plat::SInt16 era = 0;  // always 0: years count from 1 AD
  plat::SInt16 year = 1904;
  plat::SInt16 month = 1;
  plat::SInt16 day = 1;
  plat::SInt16 hour = 0;  // 0 to 23
  plat::SInt16 minute = 0;
  plat::SInt16 second = 0;
  plat::SInt16 dayOfWeek = 0;
  plat::SInt16 dayOfYear = 0;
  plat::SInt16 weekOfYear = 0;
  plat::SInt16 pm = 0;  // 1 from noon on
};

// Splits a date-time; every field of the record is set.
LongDateRec MyLongSecondsToDate(LongDateTime when);
// Builds a date-time from year, month, day, hour, minute and second; the
// other fields are ignored. Values out of range carry over, so month 13 is
// January of the next year and day 0 the last day of the month before.
LongDateTime LongDateToSeconds(const LongDateRec& date);
LongDateTime LongDateToSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Now, in local time.
LongDateTime GetLongDateTime();
// Midnight at the start of the day that holds now.
LongDateTime StartOfToday();

// Where "now" comes from. Tests fix it; an empty function restores the
// machine's clock.
void SetDateTimeSource(std::function<LongDateTime()> source);

// The day of the week (1 = Sunday) on which the month begins.
int FirstDayOfMonth(int month, int year);

// The machine's offset from Greenwich time now, in minutes (east positive).
int GetGMTOffsetMinutes();
