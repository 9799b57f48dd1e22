#pragma once
// The benchmarks' month files of 2009: one hourly line of 28 channels for every hour of every
// day of the months asked for (channel 0 a direction, the others changing values), written as
// "09MM.DAT" into a folder of their own, as the monthly merge names them.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "common/datetime.h"
#include "platform/files.h"

namespace benchmonths {

struct MonthFiles {
    std::string folder;
    std::size_t bytes = 0;

    MonthFiles(const char* prefix, int firstMonth, int lastMonth) {
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        folder = std::string(::mkdtemp(pattern.data()) ? pattern.c_str() : "/tmp") + "/";
        for (int m = firstMonth; m <= lastMonth; ++m) {
            common::DateTimeRecord r{9, static_cast<std::int16_t>(m), 1, 0, 0, 0};
            std::string text;
            for (int d = 1; d <= common::GetDaysInMonth(r); ++d)
                for (int h = 1; h <= 24; ++h) {
                    char line[64];
                    std::snprintf(line, sizeof line, "2009/%02d/%02d %02d:00:00", m, d, h);
                    std::string l = line;
                    for (int c = 0; c < 28; ++c) {
                        char field[16];
                        const double v = c == 0 ? (d * 37 + h * 15) % 360 : ((d * 24 + h) * (c + 3) % 400) / 10.0;
                        std::snprintf(field, sizeof field, ",%6.1f", v);
                        l += field;
                    }
                    text += l + ",\r\n";
                }
            platform::WriteWholeFile(File(m), text);
            bytes += text.size();
        }
    }

    std::string File(int m) const {
        char name[16];
        std::snprintf(name, sizeof name, "09%02d.DAT", m);
        return folder + name;
    }
};

}  // namespace benchmonths
