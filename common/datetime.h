#pragma once
// The calendar record of the whole program and its arithmetic. February has 29 days whenever
// year mod 4 is 0, for two-digit and four-digit years alike (the terminal's calendar).

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace common {

struct DateTimeRecord {
    std::int16_t year = 0;
    std::int16_t month = 0;
    std::int16_t day = 0;
    std::int16_t hour = 0;
    std::int16_t minute = 0;
    std::int16_t second = 0;
    bool operator==(const DateTimeRecord&) const = default;
};

std::int16_t GetDaysInMonth(const DateTimeRecord& r);
void IncDay(DateTimeRecord& r);
void IncMonth(DateTimeRecord& r);
void DecDay(DateTimeRecord& r);
void DecMonth(DateTimeRecord& r);
void IncDayYmd(std::int16_t& year, std::int16_t& month, std::int16_t& day);
void DecDayYmd(std::int16_t& year, std::int16_t& month, std::int16_t& day);

// The six fields of a broken-down time (four-digit year; a leap second reads as 59).
DateTimeRecord RecordFromTm(const std::tm& t);

// Fills r with the PC's local time (four-digit year, hour 0..23); returns the year.
std::int16_t GetNowRecord(DateTimeRecord& r);
// "yyyy/mm/dd" and "hh:mm:ss" of the local time.
std::string GetTodayString();
std::string GetTimeString();

// (first - '0') * 10 + (second - '0'); -1 when text is shorter than two characters.
std::int16_t ParseTwoDigits(std::string_view text);
// Six two-digit fields at positions 0, 3, 6, 9, 12, 15 (yy/mm/dd hh:mm:ss). Returns false and
// leaves r alone when text is shorter than 17 characters.
bool ParseDateTimeText(std::string_view text, DateTimeRecord& r);

// Turns a data line's 00:00:00 or 00:00:01 into hour 24 of the previous day, in place, for
// both the yyyy/mm/dd and the yy/mm/dd form. A text too short for its form is left alone.
void NormalizeMidnightTime(std::string& text);

// The PC time of the last one-second tick, shared with the worker threads. Readers always get
// the six fields of one and the same second.
DateTimeRecord CurrentTime();
// Refreshes it from the PC clock (the frame's one-second timer calls this).
void RefreshCurrentTime();
// Sets it directly (tests, and playback of a stored time).
void SetCurrentTime(const DateTimeRecord& r);

}  // namespace common
