#pragma once
// The fixture of the report tests: a program folder with the three condition files of the
// default layout, a data folder for generated month files, a site whose 28 channels pass their
// values on unchanged (in column order, the default element names and formats), the calm
// limit 0.2, and helpers that write a month file from a value function, load it as the
// program does and read a report file back as lines and cells.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/errorlog.h"
#include "common/report.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "reports/reportcommon.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "settings/syssettings.h"
#include "store/datafile.h"
#include "store/monthtable.h"
#include "store/recordtable.h"
#include "store/weathermarks.h"
#include "tests/support/isolation.h"

namespace reporttest {

// Daily: precipitation 4, temperature 2, humidity 3, sunshine 6, radiation 7, snow 5 (twice),
// wind 1 and 0, gust 10, 9 and time 11, pressure 8.
inline const char* const kDailyConditions = "4 2 3 6 7 5 5 1 0 10 9 11 8\r\n";
inline const char* const kMonthlyConditions = "4 4 2 2 2 3 3 6 7 5 5 1 1 0 10 9 0 8\r\n";
// The date columns 2, 4, 9, 11, 15, 21 and 25 are marked -1.
inline const char* const kAnnualConditions = "4 4 -1 4 -1 2 2 2 2 -1 2 -1 3 3 3 -1 6 7 5 5 5 -1 1 1 0 -1 0 8\r\n";

// A value of (day 1..31, hour 1..24, channel 0..27); nothing for a blank field.
using ValueFn = std::function<std::optional<double>(int day, int hour, int channel)>;

// Plain weather: some rain, a daily temperature curve, wind from the east at 3 m/s, no snow.
inline std::optional<double> PlainWeather(int day, int hour, int channel) {
    switch (channel) {
        case 0: return 90;                                 // wind direction
        case 1: return 3.0;                                // wind speed
        case 2: return -2.0 + hour * 0.5 + day * 0.1;      // temperature
        case 3: return 60 + hour;                          // humidity
        case 4: return hour % 6 == 0 ? 1.5 : 0.0;          // precipitation
        case 5: return std::nullopt;                       // snow depth
        case 6: return hour >= 8 && hour <= 16 ? 30 : 0;   // sunshine minutes
        case 7: return hour >= 8 && hour <= 16 ? 0.5 : 0;  // radiation
        case 8: return 1010.0 + day * 0.1;                 // pressure
        case 9: return 100;                                // gust direction
        case 10: return 5.0;                               // gust speed
        case 11: return 10;                                // gust minute
        default: return channel + day * 0.01;
    }
}

class ReportTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override {
        IsolatedTest::SetUp();
        common::SetProgramDir(dir_.path());
        data = dir_.path() + "/data";
        ASSERT_EQ(::mkdir(data.c_str(), 0755), 0);
        site = settings::DefaultSiteRecord();
        for (int c = 0; c < 28; ++c) {
            settings::ChannelRecord& ch = site.channels[static_cast<std::size_t>(c)];
            ch.convKind = 2;
            if (c >= 12) {
                ch.name = platform::Cp932Pad("CH" + std::to_string(c + 1), 8);
                ch.unit = platform::Cp932Pad("u" + std::to_string(c + 1), 5);
                ch.format = 2;
            }
        }
        site.channels[8].format = 2;
        site.settings.directColumns = 1;
        site.header.name = platform::Cp932Pad(platform::Utf8ToCp932("江別観測所"), 20);
        Publish();
        WriteProgramFile("DYOUT.SST", kDailyConditions);
        WriteProgramFile("MOOUT.SST", kMonthlyConditions);
        WriteProgramFile("YEOUT.SST", kAnnualConditions);
        store::InitBlankMonthTable();
    }

    void Publish() { settings::PublishSite(site, settings::BuildElementRoles(site)); }
    void WriteProgramFile(const std::string& name, const std::string& text) { testsupport::WriteFileBytes(dir_.File(name), text); }

    // "…/data/YYMM.DAT" of a year (four digits) and month, hourly lines of `channels` fields
    // from fn for the days of the month (or the given days).
    std::string WriteMonth(int year, int month, const ValueFn& fn, int channels = 28, int days = 0) {
        char name[16];
        std::snprintf(name, sizeof name, "%02d%02d.DAT", year % 100, month);
        if (days == 0) days = reports::ReportMonthDays(static_cast<std::int16_t>(year % 100), static_cast<std::int16_t>(month));
        // 12 fields fit the 80 characters of a 12-channel line in width 4.
        const int width = channels == 12 ? 4 : 6;
        std::string text;
        for (int d = 1; d <= days; ++d)
            for (int h = 1; h <= 24; ++h) {
                char stamp[32];
                std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:00:00", year, month, d, h);
                std::string line = stamp;
                for (int c = 0; c < channels; ++c) {
                    const std::optional<double> v = fn(d, h, c);
                    char field[32];
                    if (!v)
                        std::snprintf(field, sizeof field, "%*s", width, "");
                    else
                        std::snprintf(field, sizeof field, "%*.*f", width, *v == static_cast<int>(*v) ? 0 : 2, *v);
                    line += std::string(",") + field;
                }
                text += line + ",\r\n";
            }
        const std::string path = data + "/" + name;
        testsupport::WriteFileBytes(path, text);
        return path;
    }
    // Loads a month file as the start-up load does (the weather marks with it).
    void Load(const std::string& path) {
        ASSERT_EQ(store::LoadMonthDataFile(path, 1), 0) << path;
        store::ReadWeatherMarkFile(path);
    }

    // The lines of a report file without their CR LF (every line must have one).
    static std::vector<std::string> Lines(const std::string& path) {
        const std::string bytes = testsupport::ReadFileBytes(path);
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < bytes.size()) {
            const std::size_t end = bytes.find("\r\n", at);
            EXPECT_NE(end, std::string::npos) << "a line without CR LF in " << path;
            if (end == std::string::npos) break;
            lines.push_back(bytes.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }
    static std::vector<std::string> Cells(const std::string& line) {
        std::vector<std::string> cells;
        std::size_t at = 0;
        for (;;) {
            const std::size_t comma = line.find(',', at);
            cells.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            if (comma == std::string::npos) return cells;
            at = comma + 1;
        }
    }
    // The first line that starts with the label (CP932 of the UTF-8 text).
    static std::string Row(const std::vector<std::string>& lines, const std::string& utf8Label, int nth = 0) {
        const std::string label = platform::Utf8ToCp932(utf8Label);
        for (const std::string& l : lines)
            if (l.compare(0, label.size(), label) == 0 && l.size() > label.size() && l[label.size()] == ',' && nth-- == 0)
                return l;
        return {};
    }

    // A choice for the report without its dialog.
    static reports::ReportAsk Choose(int from, int to, bool textFile) {
        return [=](reports::ReportChoice& c) {
            c.startDay = from;
            c.endDay = to;
            c.textFile = textFile;
            return true;
        };
    }

    std::string data;
    settings::SiteRecord site;
};

}  // namespace reporttest
