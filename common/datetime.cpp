#include "common/datetime.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/clock.h"
#include "platform/guarded.h"

namespace common {

std::int16_t GetDaysInMonth(const DateTimeRecord& r) {
    static const std::int16_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (r.month < 1 || r.month > 12) return 31;
    if (r.month == 2 && r.year % 4 == 0) return 29;
    return days[r.month - 1];
}

void IncMonth(DateTimeRecord& r) {
    if (++r.month > 12) {
        r.month = 1;
        if (++r.year == 100) r.year = 0;
    }
}

void DecMonth(DateTimeRecord& r) {
    if (--r.month < 1) {
        r.month = 12;
        if (--r.year == -1) r.year = 99;
    }
}

void IncDay(DateTimeRecord& r) {
    if (++r.day > GetDaysInMonth(r)) {
        IncMonth(r);
        r.day = 1;
    }
}

void DecDay(DateTimeRecord& r) {
    if (--r.day < 1) {
        DecMonth(r);
        r.day = GetDaysInMonth(r);
    }
}

void IncDayYmd(std::int16_t& year, std::int16_t& month, std::int16_t& day) {
    DateTimeRecord r{year, month, day, 0, 0, 0};
    IncDay(r);
    year = r.year;
    month = r.month;
    day = r.day;
}

void DecDayYmd(std::int16_t& year, std::int16_t& month, std::int16_t& day) {
    DateTimeRecord r{year, month, day, 0, 0, 0};
    DecDay(r);
    year = r.year;
    month = r.month;
    day = r.day;
}

namespace {
std::tm LocalNow() {
    std::time_t t = std::chrono::system_clock::to_time_t(platform::GetClock().WallNow());
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}
}  // namespace

DateTimeRecord RecordFromTm(const std::tm& tm) {
    DateTimeRecord r;
    r.year = static_cast<std::int16_t>(tm.tm_year + 1900);
    r.month = static_cast<std::int16_t>(tm.tm_mon + 1);
    r.day = static_cast<std::int16_t>(tm.tm_mday);
    r.hour = static_cast<std::int16_t>(tm.tm_hour);
    r.minute = static_cast<std::int16_t>(tm.tm_min);
    r.second = static_cast<std::int16_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
    return r;
}

std::int16_t GetNowRecord(DateTimeRecord& r) {
    r = RecordFromTm(LocalNow());
    return r.year;
}

std::string GetTodayString() {
    std::tm tm = LocalNow();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return buf;
}

std::string GetTimeString() {
    std::tm tm = LocalNow();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::int16_t ParseTwoDigits(std::string_view text) {
    if (text.size() < 2) return -1;
    return static_cast<std::int16_t>((text[0] - '0') * 10 + (text[1] - '0'));
}

bool ParseDateTimeText(std::string_view text, DateTimeRecord& r) {
    if (text.size() < 17) return false;
    r.year = ParseTwoDigits(text.substr(0));
    r.month = ParseTwoDigits(text.substr(3));
    r.day = ParseTwoDigits(text.substr(6));
    r.hour = ParseTwoDigits(text.substr(9));
    r.minute = ParseTwoDigits(text.substr(12));
    r.second = ParseTwoDigits(text.substr(15));
    return true;
}

namespace {
void PutTwo(std::string& s, std::size_t pos, int v) {
    s[pos] = static_cast<char>('0' + (v / 10) % 10);
    s[pos + 1] = static_cast<char>('0' + v % 10);
}
}  // namespace

void NormalizeMidnightTime(std::string& text) {
    if (text.size() < 5) return;
    const bool fourDigit = text[4] == '/';
    const std::size_t b = fourDigit ? 2 : 0;  // positions count from the year's last two digits
    if (text.size() < b + 17) return;
    if (text.compare(b + 9, 2, "00") != 0 || text.compare(b + 12, 2, "00") != 0) return;
    if (text[b + 15] != '0' || text[b + 16] >= '2') return;

    text[b + 9] = '2';
    text[b + 10] = '4';
    std::int16_t day = ParseTwoDigits(std::string_view(text).substr(b + 6));
    if (day > 1) {
        PutTwo(text, b + 6, day - 1);
        return;
    }
    DateTimeRecord r;
    if (fourDigit) {
        r.year = static_cast<std::int16_t>(ParseTwoDigits(text) * 100 + ParseTwoDigits(std::string_view(text).substr(2)));
    } else {
        r.year = ParseTwoDigits(text);
    }
    r.month = ParseTwoDigits(std::string_view(text).substr(b + 3));
    r.day = day;
    DecDay(r);
    if (fourDigit) {
        PutTwo(text, 0, r.year / 100);
        PutTwo(text, 2, r.year % 100);
    } else {
        PutTwo(text, 0, r.year);
    }
    PutTwo(text, b + 3, r.month);
    PutTwo(text, b + 6, r.day);
}

namespace {
platform::Guarded<DateTimeRecord> g_now;  // all zero until the first tick
}  // namespace

DateTimeRecord CurrentTime() { return g_now.Get(); }

void RefreshCurrentTime() {
    DateTimeRecord r;
    GetNowRecord(r);
    SetCurrentTime(r);
}

void SetCurrentTime(const DateTimeRecord& r) { g_now.Set(r); }

}  // namespace common
