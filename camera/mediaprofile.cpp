/*
 * Maps a camera resolution setting to its capture format and turns a profile file's bytes into the
 * numbers a recording needs. The bytes are first decoded to text, then read once as a run of XML
 * start tags. The streamconfig tag seen last decides whether the format tags after it describe
 * sound or picture. Values gather in a local profile that is checked at the end, so the caller's
 * profile is written on success and left alone on failure.
 */
#include "camera/mediaprofile.h"

#include <QString>
#include <QXmlStreamReader>

#include "common/errorlog.h"
#include "platform/files.h"

namespace camera {
namespace {

// The index is the cameraRes setting itself, so the order of the rows is the mapping. Row 2 also
// serves settings outside 0 to 3.
constexpr CaptureFormat kFormats[] = {
    {640, 360, "cbr640.prx", 16, 9},
    {800, 450, "cbr800.prx", 16, 9},
    {640, 480, "cbr640480.prx", 4, 3},
    {960, 720, "cbr960720.prx", 4, 3},
};

// A missing attribute and one that is not a number both give 0, which the checks at the end of
// ParseMediaProfile treat as absent.
int IntAttribute(const QXmlStreamAttributes& attrs, const char* name) {
    for (const QXmlStreamAttribute& a : attrs)
        if (a.name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return a.value().toInt();
    return 0;
}

QString TextAttribute(const QXmlStreamAttributes& attrs, const char* name) {
    for (const QXmlStreamAttribute& a : attrs)
        if (a.name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return a.value().toString();
    return {};
}

// The stream kinds by their major type's first field ("auds", "vids" in little-endian).
enum class Stream { None, Audio, Video };
// The first field is a 32-bit number printed high byte first: 73647561 lies in memory as 61 75 64
// 73, the letters "auds".
Stream StreamOf(const QString& majorType) {
    if (majorType.startsWith(QLatin1String("{73647561"), Qt::CaseInsensitive)) return Stream::Audio;
    if (majorType.startsWith(QLatin1String("{73646976"), Qt::CaseInsensitive)) return Stream::Video;
    return Stream::None;
}

// Without a mark the text counts as little-endian unless its first byte is 0 and its second is
// not. The bytes 3C 00 then give lo 3C and hi 00, the character "<".
QString DecodeUtf16(std::string_view bytes) {
    bool bigEndian = false;
    std::size_t start = 0;
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]), b1 = static_cast<unsigned char>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE) start = 2;
        else if (b0 == 0xFE && b1 == 0xFF) start = 2, bigEndian = true;
        else if (b0 == 0 && b1 != 0) bigEndian = true;  // "<" of a big-endian file without a mark
    }
    QString text;
    text.reserve(static_cast<qsizetype>((bytes.size() - start) / 2));
    // The test on i + 1 drops an odd last byte instead of reading past the end.
    for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
        const auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
        const char16_t unit = static_cast<char16_t>(hi << 8 | lo);
        if (unit == 0) break;  // the text ends at its terminating NUL
        text.append(QChar(unit));
    }
    return text;
}

}  // namespace

CaptureFormat CaptureFormatFor(int cameraRes) {
    if (cameraRes >= 0 && cameraRes <= 3) return kFormats[cameraRes];
    return kFormats[2];
}

bool ParseMediaProfile(std::string_view bytes, MediaProfile* profile) {
    MediaProfile p;
    QXmlStreamReader xml(DecodeUtf16(bytes));
    Stream stream = Stream::None;
    bool sawProfile = false;
    // A malformed document also ends this loop, because the reader reports its end after an error;
    // hasError below tells the two apart.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QStringView name = xml.name();
        const QXmlStreamAttributes attrs = xml.attributes();
        if (name.compare(QLatin1String("profile"), Qt::CaseInsensitive) == 0) {
            sawProfile = true;
        } else if (name.compare(QLatin1String("streamconfig"), Qt::CaseInsensitive) == 0) {
            // An unknown kind sets None, so the format tags of that stream are skipped rather than
            // credited to the stream before it.
            stream = StreamOf(TextAttribute(attrs, "majortype"));
            if (stream == Stream::Audio) p.audioBitrate = IntAttribute(attrs, "bitrate");
            if (stream == Stream::Video) p.videoBitrate = IntAttribute(attrs, "bitrate");
        } else if (name.compare(QLatin1String("waveformatex"), Qt::CaseInsensitive) == 0 && stream == Stream::Audio) {
            p.audioRate = IntAttribute(attrs, "nSamplesPerSec");
            p.audioChannels = IntAttribute(attrs, "nChannels");
        } else if (name.compare(QLatin1String("videoinfoheader"), Qt::CaseInsensitive) == 0 && stream == Stream::Video) {
            // 100-nanosecond units a frame.
            const long long perFrame = TextAttribute(attrs, "avgtimeperframe").toLongLong();
            // Adding half the divisor rounds to the nearest rate: 333667 units give 30, where
            // plain division would give 29.
            if (perFrame > 0) p.framesPerSecond = static_cast<int>((10000000LL + perFrame / 2) / perFrame);
        } else if (name.compare(QLatin1String("bitmapinfoheader"), Qt::CaseInsensitive) == 0 && stream == Stream::Video) {
            p.width = IntAttribute(attrs, "biwidth");
            p.height = IntAttribute(attrs, "biheight");
        }
    }
    if (xml.hasError() || !sawProfile) return false;
    if (p.width <= 0 || p.height <= 0 || p.width > 4096 || p.height > 4096) return false;
    if (p.framesPerSecond <= 0 || p.framesPerSecond > 120 || p.videoBitrate <= 0) return false;
    // A profile without sound keeps the picture; the recording then takes the tone's defaults.
    if (p.audioRate <= 0 || p.audioRate > 192000) p.audioRate = 44100;
    // Sound values are replaced one by one: a rate of 48000 without a channel count stays 48000
    // and gets 2 channels.
    if (p.audioChannels <= 0 || p.audioChannels > 2) p.audioChannels = 2;
    if (p.audioBitrate <= 0) p.audioBitrate = 64000;
    *profile = p;
    return true;
}

bool LoadMediaProfile(const std::string& fileName, MediaProfile* profile) {
    std::string bytes;
    if (!platform::ReadWholeFile(common::ProgramPath(fileName), bytes)) return false;
    return ParseMediaProfile(bytes, profile);
}

}  // namespace camera
