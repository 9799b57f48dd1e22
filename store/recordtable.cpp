#include "store/recordtable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>

#include "settings/sitefile.h"
#include "settings/siterecord.h"
#include "store/conversions.h"
#include "common/formatting.h"

namespace store {
namespace {

constexpr std::size_t kPieceMax = 255;  // fgets with a 256-byte buffer

bool StartsWithEnd(std::string_view line) { return line.size() >= 3 && line.compare(0, 3, "END") == 0; }

// A data file field: missing when empty or ending in a blank, a direction name when it ends
// in N, E, S, W or C, else a number.
double FileFieldValue(std::string_view field) {
    if (field.empty() || field.back() == ' ') return kMissing;
    switch (field.back()) {
        case 'N': case 'E': case 'S': case 'W': case 'C':
            return DirectionCodeToDegrees(ParseWindDirectionName(field));
        default: {
            const double v = ParseFieldNumber(field);
            return std::isfinite(v) ? v : kMissing;
        }
    }
}

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool RecordTime(std::string_view line, common::DateTimeRecord& t) {
    return ParseRecordTime(line, t) && t.day >= 1 && t.day <= 31 && t.hour >= 0 && t.hour <= 24;
}

// Work is split into blocks that the threads take in turn; the caller's thread takes part.
constexpr std::size_t kBlock = 2048;
constexpr std::size_t kParallelFrom = 4 * kBlock;

unsigned WorkerCount(std::size_t items) {
    if (items < kParallelFrom) return 1;
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::size_t>({hw, 8, items / kBlock}));
}

RecordTable& Table() {
    static RecordTable table;
    return table;
}

bool ValidRecord(int record) { return record >= 0 && record < Table().count(); }
bool ValidChannel(int channel) { return channel >= 0 && channel < kChannels; }

}  // namespace

// --- lines ----------------------------------------------------------------------------------------

bool LinePieces::Next(LinePiece& piece) {
    if (!inLine_) {
        if (pos_ >= text_.size()) return false;
        const std::size_t nl = text_.find('\n', pos_);
        const std::size_t end = nl == std::string_view::npos ? text_.size() : nl;
        std::size_t len = end - pos_;
        if (len > 0 && text_[pos_ + len - 1] == '\r') --len;
        content_ = text_.substr(pos_, len);
        total_ = len + (nl == std::string_view::npos ? 0 : 1);
        offset_ = 0;
        pos_ = nl == std::string_view::npos ? text_.size() : nl + 1;
        inLine_ = true;
    }
    const std::size_t take = std::min(kPieceMax, total_ - offset_);
    piece.continuation = offset_ > 0;
    piece.text = offset_ < content_.size() ? content_.substr(offset_, std::min(take, content_.size() - offset_))
                                           : std::string_view();
    offset_ += take;
    if (offset_ >= total_) inLine_ = false;
    return true;
}

// --- fields ---------------------------------------------------------------------------------------

namespace {

// A field scanned up to its end (a comma, CR, LF or NUL, or the limit), with the value of a
// plain decimal read on the way: [sign]digits[.digits] with blanks anywhere, at most 19
// characters besides the blanks (what ParseNumber reads), the digits exact in a double.
struct FieldScan {
    const char* end;
    bool plain;
    double value;
};

FieldScan ScanField(const char* p, const char* limit) {
    std::uint64_t mantissa = 0;
    int kept = 0, fraction = 0;
    bool negative = false, digits = false, point = false, plain = true;
    for (; p < limit; ++p) {
        const char c = *p;
        if (c == ',' || c == '\r' || c == '\n' || c == '\0') break;
        const unsigned d = static_cast<unsigned char>(c) - static_cast<unsigned>('0');
        if (d < 10) {
            mantissa = mantissa * 10 + d;
            digits = true;
            fraction += point;
            ++kept;
        } else if (c != ' ') {
            if (c == '.' && !point)
                point = true;
            else if ((c == '-' || c == '+') && kept == 0)
                negative = c == '-';
            else
                plain = false;
            ++kept;
        }
    }
    plain = plain && digits && kept <= 19 && mantissa <= (std::uint64_t{1} << 53);
    if (!plain) return {p, false, 0.0};
    // An exact integer divided by an exact power of ten is rounded once, as strtod rounds.
    double v = static_cast<double>(mantissa);
    if (fraction) v /= kPow10[fraction];
    return {p, true, negative ? -v : v};
}

}  // namespace

double ParseFieldNumber(std::string_view field) {
    const FieldScan scan = ScanField(field.data(), field.data() + field.size());
    return scan.plain && scan.end == field.data() + field.size() ? scan.value : common::ParseNumber(field);
}

void ReadRecordFields(std::string_view line, ChannelValues& raw) {
    raw.fill(kMissing);
    const std::size_t comma = line.find(',', IsCurrentForm(line) ? 19 : 17);
    if (comma == std::string_view::npos) return;
    const char* p = line.data() + comma + 1;
    const char* const end = line.data() + line.size();
    for (std::size_t j = 0; j < kChannels; ++j) {
        const char* const field = p;
        const FieldScan scan = ScanField(p, end - p > static_cast<std::ptrdiff_t>(kFieldMax) ? p + kFieldMax : end);
        p = scan.end;
        const std::string_view text(field, static_cast<std::size_t>(p - field));
        raw[j] = scan.plain && text.back() != ' ' ? scan.value : FileFieldValue(text);
        if (p == end || *p != ',') break;
        ++p;
    }
}

RecordParser::RecordParser(const settings::SiteRecord& site) : site_(site) {
    for (int i = 0; i < kChannels; ++i) source_[static_cast<std::size_t>(i)] = SourceColumn(site, i, false);
}

void RecordParser::ParseRecordValues(std::string_view line, DataRecord& record) const {
    ChannelValues raw;
    ReadRecordFields(line, raw);
    for (std::size_t i = 0; i < kChannels; ++i) {
        const int src = source_[i];
        record.values[i] =
            ConvertChannelValue(site_.channels[i], src >= 0 ? raw[static_cast<std::size_t>(src)] : kMissing);
    }
}

bool AddRecordLine(std::string_view line, const RecordParser& parser, DataRecord& record) {
    common::DateTimeRecord t;
    if (!RecordTime(line, t)) return false;
    record.time = t;
    parser.ParseRecordValues(line, record);
    return true;
}

// --- loading --------------------------------------------------------------------------------------

int SamplingTenths(const RecordTable& table) {
    const auto& r = table.records;
    const std::size_t n = r.size();
    if (n < 2) return -1;
    const std::int16_t s0 = r[0].time.second;
    std::size_t first = 1;
    while (first < n && r[first].time.second == s0) ++first;
    if (first == n) return -1;
    std::size_t run = 1;
    while (first + run < n && r[first + run].time.second == r[first].time.second) ++run;
    if (first + run == n) return -1;
    const int tenths = 10 / static_cast<int>(run);
    return tenths >= 1 && tenths <= 100 ? tenths : -1;
}

LoadStatus LoadDataText(std::string_view text, const settings::SiteRecord& site, RecordTable& table,
                        const LoadControl& control) {
    table.records.clear();
    table.path.clear();
    const std::size_t size = std::max<std::size_t>(text.size(), 1);

    // The lines and times first, in order: they alone decide which lines are records.
    std::vector<std::string_view> lines;
    LinePieces pieces(text);
    LinePiece piece;
    bool started = false, refused = false;
    std::size_t seen = 0;
    while (pieces.Next(piece)) {
        if ((++seen & 0x3fff) == 0) {
            if (control.Cancelled()) return LoadStatus::Cancelled;
            if (control.progress) control.progress(static_cast<int>(pieces.Position() * 20 / size));
        }
        if (started && StartsWithEnd(piece.text)) break;
        common::DateTimeRecord t;
        // The rest of an over-long line is never a record.
        if (piece.continuation || !RecordTime(piece.text, t)) {
            if (!started) continue;
            refused = true;
            break;
        }
        if (!started) {
            // Record lines are all of a length: the first one tells how many the text holds.
            const std::size_t estimate = text.size() / (piece.text.size() + 1) + 16;
            lines.reserve(estimate);
            table.records.reserve(estimate);
        }
        started = true;
        lines.push_back(piece.text);
        table.records.emplace_back().time = t;
    }

    // Then the values, which never refuse a line: in blocks, on several threads for a large file.
    const RecordParser parser(site);
    const std::size_t n = lines.size();
    std::atomic<std::size_t> next{0}, done{0};
    std::atomic<bool> stop{false};
    auto work = [&](bool reporter) {
        for (;;) {
            if (stop.load(std::memory_order_relaxed)) return;
            const std::size_t begin = next.fetch_add(kBlock);
            if (begin >= n) return;
            const std::size_t end = std::min(n, begin + kBlock);
            for (std::size_t i = begin; i < end; ++i) parser.ParseRecordValues(lines[i], table.records[i]);
            const std::size_t finished = done.fetch_add(end - begin) + (end - begin);
            if (control.Cancelled()) stop = true;
            if (reporter && control.progress) control.progress(static_cast<int>(20 + finished * 80 / n));
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned k = 1; k < WorkerCount(n); ++k) {
        // Without another thread the caller's does the rest.
        try {
            helpers.emplace_back(work, false);
        } catch (const std::system_error&) {
            break;
        }
    }
    work(true);
    for (std::thread& h : helpers) h.join();
    if (stop.load() || control.Cancelled()) return LoadStatus::Cancelled;
    if (control.progress) control.progress(100);

    if (refused || table.count() < 2 || SamplingTenths(table) < 0) return LoadStatus::Failed;
    return LoadStatus::Loaded;
}

LoadStatus LoadRecordFile(const std::string& path, const settings::SiteRecord& site, RecordTable& table,
                          const LoadControl& control) {
    FileBytes bytes;
    if (!bytes.Read(path)) {
        table = RecordTable{};
        return control.Cancelled() ? LoadStatus::Cancelled : LoadStatus::Failed;
    }
    const LoadStatus status = LoadDataText(bytes.View(), site, table, control);
    if (status == LoadStatus::Loaded) table.path = path;
    return status;
}

// --- the table in use -----------------------------------------------------------------------------

const RecordTable& CurrentRecordTable() { return Table(); }

RecordTable& MutableRecordTable() { return Table(); }

void InstallRecordTable(RecordTable&& table) { Table() = std::move(table); }

int RecordCount() { return Table().count(); }

std::string CurrentDataFilePath() { return Table().path; }

double GetRecordValue(int record, int channel) {
    if (!ValidRecord(record) || !ValidChannel(channel)) return kMissing;
    return Table().records[static_cast<std::size_t>(record)].values[static_cast<std::size_t>(channel)];
}

void SetRecordValue(int record, int channel, double value) {
    if (!ValidRecord(record) || !ValidChannel(channel)) return;
    Table().records[static_cast<std::size_t>(record)].values[static_cast<std::size_t>(channel)] = value;
}

void GetRecordTime(common::DateTimeRecord& time, int record) {
    time = ValidRecord(record) ? Table().records[static_cast<std::size_t>(record)].time : common::DateTimeRecord{};
}

void SetRecordTime(const common::DateTimeRecord& time, int record) {
    if (record < 0) return;
    auto& records = Table().records;
    if (static_cast<std::size_t>(record) >= records.size()) {
        DataRecord blank;
        blank.values = MissingValues();
        records.resize(static_cast<std::size_t>(record) + 1, blank);
    }
    records[static_cast<std::size_t>(record)].time = time;
}

void GetRecordValues(int record, ChannelValues& values) {
    values = ValidRecord(record) ? Table().records[static_cast<std::size_t>(record)].values : MissingValues();
}

void SetRecordValues(int record, const ChannelValues& values) {
    if (ValidRecord(record)) Table().records[static_cast<std::size_t>(record)].values = values;
}

int CheckRecordData(int record, int firstChannel, const settings::SiteRecord& site) {
    const int last = firstChannel == 0 ? 9 : std::min(firstChannel + 7, kChannels - 1);
    for (int c = std::max(firstChannel, 0); c <= last; ++c) {
        const double v = MaskUnusedChannel(site.channels[static_cast<std::size_t>(c)], GetRecordValue(record, c));
        if (v != kMissing) return 0;
    }
    return static_cast<int>(kMissing);
}

int CheckRecordData(int record, int firstChannel) {
    return CheckRecordData(record, firstChannel, settings::CurrentSite()->record);
}

}  // namespace store
