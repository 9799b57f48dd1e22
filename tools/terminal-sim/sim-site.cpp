// sim-site: the site of the simulated set-up. In a program folder without a site list it writes
// a site whose channels are what terminal-sim measures (a vehicle with its weather sensors, the
// GPS receiver's columns and a kilometre post), and the direction and visibility tables the
// derived values need; at every start it sets the site's connection type to the simulator's
// mode. A site list that is there already keeps its sites.

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "common/errorlog.h"
#include "platform/cp932.h"
#include "platform/files.h"
#include "settings/sitefile.h"
#include "settings/sitelist.h"
#include "settings/siterecord.h"

namespace {

const char kUsage[] = "usage: sim-site DIR [--type 1|2|3|4]\n";

std::string Padded(const char* utf8, std::size_t bytes) {
    std::string s = platform::Utf8ToCp932(utf8);
    if (s.size() < bytes) s.append(bytes - s.size(), ' ');
    return s.substr(0, bytes);
}

struct Channel {
    int index;
    const char* name;
    std::int16_t format;  // 1..6 = 0..5 decimals, 7 direction name
    const char* unit;
    double coefA;
    std::int16_t max, min;
};

// terminal-sim's columns: 0 wind direction, 1 wind speed, 2 air, 3 road, 4 ground temperature,
// 5 humidity, 6 road state, 7 meter voltage, 8 visibility meter, 17 speed (0.1 km/h), 18 course
// (0.1 degree), 19 altitude, 20/21 longitude and 22/23 latitude (degrees x 100 + minutes,
// seconds x 100). Channels 9 to 12 are filled by the derived values.
const Channel kChannels[] = {
    {0, "風向計", 7, "", 1, 360, 0},       {1, "風速計", 2, "  m/s", 1, 60, 0},
    {2, "気温", 2, "   ℃", 1, 50, -50},    {3, "路温", 2, "   ℃", 1, 50, -50},
    {4, "地温", 2, "   ℃", 1, 50, -50},    {5, "湿度", 1, "    %", 1, 100, 0},
    {6, "路面", 1, "", 1, 10, 0},           {7, "電圧", 3, "    V", 1, 5, 0},
    {8, "視程計", 1, "", 0.5, 1000, 0},     {9, "風向", 7, "", 1, 360, 0},
    {10, "風速", 2, "  m/s", 1, 60, 0},     {11, "視程", 1, "    m", 1, 2000, 0},
    {12, "ＫＰ", 4, "   km", 1, 1000, 0},   {17, "速度", 2, " km/h", 0.1, 120, 0},
    {18, "車方位", 2, "", 0.1, 360, 0},      {19, "高度", 1, "    m", 1, 1000, 0},
    {20, "東経", 3, "", 0.01, 180, 0},      {21, "東経秒", 3, "", 0.01, 60, 0},
    {22, "北緯", 3, "", 0.01, 90, 0},       {23, "北緯秒", 3, "", 0.01, 60, 0},
};

settings::SiteRecord SimulatedSite(int type) {
    settings::SiteRecord rec = settings::DefaultSiteRecord();
    rec.header.name = Padded("シミュレータ", 20);
    rec.header.connectionType = static_cast<std::int16_t>(type);
    rec.settings.siteCode = "SIM";
    // The data stay inside the simulated set-up's own folder.
    rec.settings.dataDir = Padded("data", 26);
    // One line a second: the site dialog does not offer the save interval, and the default (off)
    // would refuse every recording.
    rec.settings.saveInterval = 1;
    for (int i = 0; i < settings::kChannels; ++i) {
        settings::ChannelRecord& ch = rec.channels[static_cast<std::size_t>(i)];
        ch.name = Padded("", 8);
        ch.convKind = 3;
        ch.coefA = 1;
        ch.coefB = 0;
        ch.input = static_cast<std::int16_t>(i + 1);
    }
    for (const Channel& c : kChannels) {
        settings::ChannelRecord& ch = rec.channels[static_cast<std::size_t>(c.index)];
        ch.name = Padded(c.name, 8);
        ch.format = c.format;
        ch.unit = Padded(c.unit, 5);
        ch.coefA = c.coefA;
        ch.convKind = 1;
        ch.scaleMax = c.max;
        ch.scaleMin = c.min;
    }
    return rec;
}

// "風向.csv": sine and tangent of the whole degrees; "視程.csv": the visibility in metres of
// the meter's value 0..1000 (2000 m falling to 50 m).
std::vector<std::string> DirectionTable() {
    std::vector<std::string> lines{"角度,正弦,正接"};
    const double rad = 3.14159265358979323846 / 180.0;
    char buf[96];
    for (int d = 0; d <= 90; ++d) {
        std::snprintf(buf, sizeof buf, "%d,%.6f,%.6f", d, std::sin(d * rad), d == 90 ? 1e10 : std::tan(d * rad));
        lines.push_back(buf);
    }
    return lines;
}

std::vector<std::string> VisibilityTable() {
    std::vector<std::string> lines{"視程変換表", "番号,a,b,視程"};
    char buf[96];
    for (int n = 0; n <= 1000; ++n) {
        std::snprintf(buf, sizeof buf, "%d,0,0,%.0f", n, 2000.0 - 1.95 * n);
        lines.push_back(buf);
    }
    return lines;
}

bool Exists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

int WriteTable(const char* name, const std::vector<std::string>& utf8Lines) {
    const std::string path = common::ProgramPath(name);
    if (Exists(path)) return 0;
    std::vector<std::string> lines;
    for (const std::string& l : utf8Lines) lines.push_back(platform::Utf8ToCp932(l));
    if (platform::WriteTextLines(path, lines) != 0) {
        std::fprintf(stderr, "sim-site: cannot write %s\n", path.c_str());
        return -1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir;
    int type = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--type" && i + 1 < argc) {
            type = std::atoi(argv[++i]);
            if (type < 1 || type > 4) {
                std::fputs(kUsage, stderr);
                return 2;
            }
        } else if (dir.empty() && a.rfind("--", 0) != 0) {
            dir = a;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (dir.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    common::SetProgramDir(dir);

    const bool fresh = !Exists(common::ProgramPath(settings::kSiteListFile));
    settings::LoadSiteList();
    if (fresh) {
        settings::Sites().currentSite = 0;
        const settings::SiteRecord rec = SimulatedSite(type ? type : 3);
        settings::PublishSite(rec, settings::BuildElementRoles(rec));
    } else if (settings::LoadSiteFile() != 0 || type == 0) {
        // Someone's own site list: left as it is.
        return 0;
    } else {
        settings::ModifySite([type](settings::SiteRecord& r) { r.header.connectionType = static_cast<std::int16_t>(type); });
    }
    if (settings::SaveSiteFile(settings::kSiteListFile) != 0) {
        std::fprintf(stderr, "sim-site: cannot write the site in %s\n", dir.c_str());
        return 1;
    }
    // The site's data folder: recordings and collections write there and create no folder.
    if (::mkdir(common::ProgramPath("data").c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "sim-site: cannot make the data folder in %s\n", dir.c_str());
        return 1;
    }
    if (!fresh) return 0;
    return WriteTable("風向.csv", DirectionTable()) == 0 && WriteTable("視程.csv", VisibilityTable()) == 0 ? 0 : 1;
}
