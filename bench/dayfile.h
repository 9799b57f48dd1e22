#pragma once
// The benchmarks' day of per-second records: 86,400 lines of 28 channels (CR LF, a CP932
// header, about 17 MB) with its KP marker file, written once into a folder of its own, and the
// site that reads it (every channel converted a x + b; the KP, the road temperature and the
// visibility named so that the graphs find them).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/datetime.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "store/dataline.h"

namespace benchday {

inline settings::SiteRecord BenchSite() {
    settings::SiteRecord rec = settings::DefaultSiteRecord();
    for (auto& ch : rec.channels) {
        ch.convKind = 1;  // a x + b
        ch.coefA = 1.0;
        ch.coefB = 0.0;
    }
    rec.channels[12].name = platform::Utf8ToCp932("ＫＰ");
    rec.channels[13].name = platform::Utf8ToCp932("車速度");
    rec.channels[14].name = platform::Utf8ToCp932("路温");
    rec.channels[14].scaleMax = 100;
    rec.channels[14].scaleMin = -20;
    rec.channels[15].name = platform::Utf8ToCp932("視程");
    rec.channels[15].scaleMax = 1000;
    rec.channels[15].scaleMin = 10;
    return rec;
}

// The day's file, written once into a folder of its own.
struct DayFile {
    std::string folder;
    std::string path;
    std::size_t bytes = 0;

    DayFile() {
        char name[] = "/tmp/sorvik-bench-XXXXXX";
        folder = ::mkdtemp(name) ? name : "/tmp";
        path = folder + "/090105000000.DAT";
        const settings::SiteRecord site = BenchSite();
        std::string text = platform::Utf8ToCp932("瞬時データ　2009年1月5日") + "\r\n";
        text.reserve(86400 * 192 + 64);
        store::ChannelValues v;
        for (int s = 0; s < 86400; ++s) {
            const common::DateTimeRecord t{2009, 1, 5, static_cast<std::int16_t>(s / 3600),
                                           static_cast<std::int16_t>(s / 60 % 60), static_cast<std::int16_t>(s % 60)};
            for (int c = 0; c < 28; ++c) v[static_cast<std::size_t>(c)] = (s * 7 + c * 13) % 400 / 4.0;
            v[0] = s % 360;                   // a direction
            v[7] = (s % 900) / 100.0;         // the "%4.2f" column
            v[13] = 40 + s % 20;              // vehicle speed
            std::string line = store::BuildRecordText(store::RecordStamp(t), v, 28, site);
            line.back() = '\r';
            text += line;
            text += '\n';
        }
        text += "END\r\n";
        bytes = text.size();
        if (platform::WriteWholeFile(path, text) != 0) std::abort();
        const std::string marker = "視程　OFFSET[mV] =        0\r\n2009/01/05 01:00:00,   10.000\r\n"
                                   "2009/01/05 12:00:00,  300.000,中間点\r\n";
        if (platform::WriteWholeFile(folder + "/090105000000.KP", platform::Utf8ToCp932(marker)) != 0) std::abort();
        settings::PublishSite(site, settings::BuildElementRoles(site));
    }
    ~DayFile() {
        std::remove(path.c_str());
        std::remove((folder + "/090105000000.KP").c_str());
        ::rmdir(folder.c_str());
    }
};

inline const DayFile& Day() {
    static DayFile day;
    return day;
}

}  // namespace benchday
