#pragma once
// Sites for the fuzz programs: the default channels plus every channel the derived values
// look for by name, and a variant whose inputs point anywhere (out of range included).

#include <cstdint>

#include "platform/cp932.h"
#include "settings/siterecord.h"

namespace fuzzsite {

inline settings::SiteRecord NamedSite() {
    settings::SiteRecord rec = settings::DefaultSiteRecord();
    const std::pair<int, const char*> names[] = {{12, "ＫＰ"},   {13, "車速度"}, {14, "車方位"}, {15, "磁方位X"},
                                                 {16, "磁方位Y"}, {17, "視程計"}, {21, "視程"},   {22, "北緯"},
                                                 {24, "東経"}};
    for (auto [c, name] : names) rec.channels[static_cast<std::size_t>(c)].name = platform::Utf8ToCp932(name);
    for (int c = 12; c < 28; ++c) rec.channels[static_cast<std::size_t>(c)].convKind = static_cast<std::int16_t>(1 + c % 9);
    return rec;
}

// Inputs and conversion kinds taken from the fuzzer's bytes.
inline settings::SiteRecord ScrambledSite(const std::uint8_t* knobs, std::size_t n) {
    settings::SiteRecord rec = NamedSite();
    for (std::size_t i = 0; i < 28 && i < n; ++i) {
        rec.channels[i].input = static_cast<std::int16_t>(static_cast<std::int8_t>(knobs[i]) % 32);
        rec.channels[i].convKind = static_cast<std::int16_t>(knobs[i] % 11);
        rec.channels[i].coefA = (knobs[i] & 0x80) ? 0.0 : 0.5;
    }
    return rec;
}

// The site a program's option byte picks: bit 4 the scrambled site (from the bytes that
// follow), else the named one; bit 0 directColumns.
inline settings::SiteRecord SiteFromKnobs(std::uint8_t knobs, const std::uint8_t* rest, std::size_t n) {
    settings::SiteRecord site = (knobs & 0x10) ? ScrambledSite(rest, n) : NamedSite();
    site.settings.directColumns = static_cast<std::int16_t>(knobs & 1);
    return site;
}

}  // namespace fuzzsite
