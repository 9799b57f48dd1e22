// The column texts of rebuilt lines and the number reader against the C library's forms they
// replace: every column format over the numbers of the fuzz seeds and a sweep of values (ties,
// widths, signs, single-precision edges) gives the printf text byte for byte, and every field
// of the seeds and of generated texts reads as strtod reads it.

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/formatting.h"
#include "platform/files.h"
#include "store/dataline.h"

namespace {

// The column texts as snprintf wrote them before.
std::string PrintfColumn(float value, int column) {
    const char* format;
    std::size_t width;
    switch (column) {
        case 0: case 5: case 9: format = "%3.0f"; width = 3; break;
        case 1: case 10: format = "%4.1f"; width = 4; break;
        case 2: case 3: case 4: format = "%5.1f"; width = 5; break;
        case 6: format = "%2.0f"; width = 2; break;
        case 7: format = "%4.2f"; width = 4; break;
        case 11: format = "%02.0f"; width = 2; break;
        default: format = "%+6.0f"; width = 6; break;
    }
    std::string text;
    if (value != static_cast<float>(store::kMissing) && std::isfinite(value)) {
        char buf[64];
        const int n = std::snprintf(buf, sizeof buf, format, static_cast<double>(value));
        if (n > 0 && static_cast<std::size_t>(n) <= width) text.assign(buf, static_cast<std::size_t>(n));
    }
    if (text.empty()) text.assign(width, ' ');
    return text + ",";
}

// The number reader as it was: blanks removed, at most 19 characters, strtod in the C locale.
double StrtodNumber(std::string_view text) {
    char work[20];
    std::size_t n = 0;
    int points = 0;
    for (char c : text) {
        if (c == '\0' || n == sizeof work) break;
        if (c == ' ') continue;
        if (c == '.' && ++points == 2) return 0.0;
        work[n++] = c;
    }
    work[std::min(n, sizeof work - 1)] = '\0';
    return std::strtod(work, nullptr);  // the test program runs in the C locale
}

bool SameDouble(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// Every comma-, blank- or line-separated piece of every seed file.
std::vector<std::string> SeedFields() {
    std::vector<std::string> fields;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SORVIK_FUZZ_CORPUS)) {
        if (!entry.is_regular_file()) continue;
        std::string bytes;
        if (!platform::ReadWholeFile(entry.path().string(), bytes)) continue;
        for (const std::string& line : platform::SplitTextLines(bytes)) {
            std::size_t start = 0;
            for (;;) {
                const std::size_t comma = line.find(',', start);
                fields.push_back(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        }
    }
    return fields;
}

std::vector<float> SweepValues() {
    std::vector<float> v = {0.0f, -0.0f, FLT_MAX, -FLT_MAX, FLT_MIN, -FLT_MIN, 1e-45f, -1e-45f,
                            static_cast<float>(store::kMissing), -32766.5f, 32767.0f};
    // Every step of each precision from -1,000,000 to 1,000,000 around the column widths, with
    // the exact ties (x.5, x.25, x.125 ...) and their float neighbours.
    for (int k = -12000; k <= 12000; ++k) {
        for (float scale : {1.0f, 0.5f, 0.25f, 0.125f, 0.1f, 0.01f, 0.05f, 0.005f}) {
            const float x = static_cast<float>(k) * scale;
            v.push_back(x);
            v.push_back(std::nextafter(x, FLT_MAX));
            v.push_back(std::nextafter(x, -FLT_MAX));
        }
    }
    for (float edge : {9.5f, 99.5f, 999.5f, 9999.5f, 99999.5f, 999999.5f, 9.95f, 99.95f, 999.95f, 9.995f, 99.995f})
        for (float sign : {1.0f, -1.0f}) {
            v.push_back(sign * edge);
            v.push_back(std::nextafter(sign * edge, 0.0f));
            v.push_back(std::nextafter(sign * edge, sign * FLT_MAX));
        }
    // Random bit patterns over every magnitude, and random values of the measured ranges.
    std::mt19937 rng(24);
    std::uniform_int_distribution<std::uint32_t> bits;
    std::uniform_real_distribution<float> measured(-40000.0f, 40000.0f);
    for (int i = 0; i < 60000; ++i) {
        std::uint32_t b = bits(rng);
        float f;
        std::memcpy(&f, &b, sizeof f);
        v.push_back(f);
        v.push_back(measured(rng));
    }
    return v;
}

TEST(ColumnFormat, EveryColumnWritesThePrintfTextOverTheSeedsAndASweep) {
    ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    const std::vector<std::string> fields = SeedFields();
    ASSERT_GT(fields.size(), 100u);
    std::vector<float> seeds;
    for (const std::string& f : fields) seeds.push_back(static_cast<float>(StrtodNumber(f)));
    int differences = 0;
    auto check = [&](float value, int column) {
        const std::string want = PrintfColumn(value, column);
        const std::string got = store::FormatHourlyColumn(value, column);
        if (got != want && ++differences <= 10)
            ADD_FAILURE() << "column " << column << " value " << value << ": \"" << got << "\" != \"" << want << "\"";
    };
    // The seeds' numbers in all 28 columns; the sweep in one column of each of the seven formats.
    for (float value : seeds)
        for (int column = 0; column < store::kChannels; ++column) check(value, column);
    for (float value : SweepValues())
        for (int column : {0, 1, 2, 6, 7, 8, 11}) check(value, column);
    EXPECT_EQ(differences, 0);
}

TEST(ColumnFormat, EveryFieldReadsAsStrtodReadsIt) {
    std::vector<std::string> texts = SeedFields();
    // Generated fields: the characters a field holds, blanks, signs, points, exponents, hex.
    const char alphabet[] = "0123456789  ..+-eExXabinfINF\t";
    std::mt19937 rng(240);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2), length(0, 24);
    for (int i = 0; i < 300000; ++i) {
        std::string t(length(rng), ' ');
        for (char& c : t) c = alphabet[pick(rng)];
        texts.push_back(t);
    }
    for (const char* t : {"12.5", "-0", "+3.25", "-.5", "5.", "00000000000000000001", "1234567890123456789",
                          "12345678901234567890", "0.1000000000000000055511151231257827", "1e400", "0x1p3", "inf"})
        texts.emplace_back(t);
    int differences = 0;
    for (const std::string& t : texts) {
        const double want = StrtodNumber(t);
        const double got = common::ParseNumber(t);
        if (!SameDouble(got, want) && ++differences <= 10) ADD_FAILURE() << '"' << t << "\": " << got << " != " << want;
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace
