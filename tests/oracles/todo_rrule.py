#!/usr/bin/python3
"""Expands recurring series with dateutil's rrule, as an outside reference
for the to-dos' own recurrence arithmetic.

Reads lines "id|dtstart|rule" (dtstart as YYYYMMDDTHHMMSS, local time of
the zone given as the first argument; rule an RFC 5545 RRULE value) from
standard input and writes "id|occurrence,occurrence,..." for every
occurrence from the start of the second argument's year to the end of the
third's, each as YYYYMMDDTHHMM. The series' start always counts as an
occurrence, as it does for a to-do (RFC 5545 says so too; rrule alone
leaves out a start that the rule does not produce)."""

import sys
from datetime import datetime
from zoneinfo import ZoneInfo

from dateutil.rrule import rrulestr


def main():
    zone = ZoneInfo(sys.argv[1])
    first = datetime(int(sys.argv[2]), 1, 1, tzinfo=zone)
    last = datetime(int(sys.argv[3]), 12, 31, 23, 59, 59, tzinfo=zone)
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        ident, start, rule = line.split("|")
        dtstart = datetime.strptime(start, "%Y%m%dT%H%M%S").replace(tzinfo=zone)
        series = set(rrulestr(rule, dtstart=dtstart).between(first, last, inc=True))
        if first <= dtstart <= last:
            series.add(dtstart)
        out = ",".join(t.strftime("%Y%m%dT%H%M") for t in sorted(series))
        print(f"{ident}|{out}")


if __name__ == "__main__":
    main()
