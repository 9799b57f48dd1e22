#include "platform/binimage.h"

#include <algorithm>
#include <cstring>

namespace platform {

BinWriter::BinWriter(std::size_t size) : image_(size, 0) {}
BinWriter::BinWriter(std::vector<std::uint8_t> image) : image_(std::move(image)) {}

bool BinWriter::Room(std::size_t off, std::size_t n) {
    if (off > image_.size() || n > image_.size() - off) {
        ok_ = false;
        return false;
    }
    return true;
}

namespace {
template <typename U>
void StoreLe(std::vector<std::uint8_t>& img, std::size_t off, U v) {
    for (std::size_t i = 0; i < sizeof(U); ++i) img[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
}  // namespace

void BinWriter::PutI8(std::size_t off, std::int8_t v) { PutU8(off, static_cast<std::uint8_t>(v)); }
void BinWriter::PutU8(std::size_t off, std::uint8_t v) {
    if (Room(off, 1)) image_[off] = v;
}
void BinWriter::PutI16(std::size_t off, std::int16_t v) { PutU16(off, static_cast<std::uint16_t>(v)); }
void BinWriter::PutU16(std::size_t off, std::uint16_t v) {
    if (Room(off, 2)) StoreLe(image_, off, v);
}
void BinWriter::PutI32(std::size_t off, std::int32_t v) { PutU32(off, static_cast<std::uint32_t>(v)); }
void BinWriter::PutU32(std::size_t off, std::uint32_t v) {
    if (Room(off, 4)) StoreLe(image_, off, v);
}
void BinWriter::PutF32(std::size_t off, float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    PutU32(off, u);
}
void BinWriter::PutF64(std::size_t off, double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    if (Room(off, 8)) StoreLe(image_, off, u);
}
void BinWriter::PutBytes(std::size_t off, std::size_t width, std::string_view text, char fill) {
    if (!Room(off, width)) return;
    std::size_t n = std::min(width, text.size());
    std::memcpy(image_.data() + off, text.data(), n);
    std::memset(image_.data() + off + n, static_cast<unsigned char>(fill), width - n);
}

void BinWriter::PutText(std::size_t off, std::size_t width, std::string_view text) {
    if (!Room(off, width) || width == 0) return;
    const char* field = reinterpret_cast<const char*>(image_.data() + off);
    std::size_t held = 0;
    while (held < width && field[held] != '\0') ++held;
    if (std::string_view(field, std::min(held, width - 1)) == text) return;
    PutBytes(off, width, text.substr(0, width - 1));
}

bool BinReader::Has(std::size_t off, std::size_t n) const {
    if (off > data_.size() || n > data_.size() - off) {
        ok_ = false;
        return false;
    }
    return true;
}

std::uint64_t BinReader::Le(std::size_t off, std::size_t n) const {
    if (!Has(off, n)) return 0;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i)
        v |= static_cast<std::uint64_t>(static_cast<unsigned char>(data_[off + i])) << (8 * i);
    return v;
}

std::int8_t BinReader::I8(std::size_t off) const { return static_cast<std::int8_t>(Le(off, 1)); }
std::uint8_t BinReader::U8(std::size_t off) const { return static_cast<std::uint8_t>(Le(off, 1)); }
std::int16_t BinReader::I16(std::size_t off) const { return static_cast<std::int16_t>(Le(off, 2)); }
std::uint16_t BinReader::U16(std::size_t off) const { return static_cast<std::uint16_t>(Le(off, 2)); }
std::int32_t BinReader::I32(std::size_t off) const { return static_cast<std::int32_t>(Le(off, 4)); }
std::uint32_t BinReader::U32(std::size_t off) const { return static_cast<std::uint32_t>(Le(off, 4)); }
float BinReader::F32(std::size_t off) const {
    std::uint32_t u = static_cast<std::uint32_t>(Le(off, 4));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}
double BinReader::F64(std::size_t off) const {
    std::uint64_t u = Le(off, 8);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}
std::string BinReader::Bytes(std::size_t off, std::size_t width) const {
    if (!Has(off, width)) return {};
    return std::string(data_.substr(off, width));
}
std::string BinReader::CString(std::size_t off, std::size_t width) const {
    std::string s = Bytes(off, width);
    auto nul = s.find('\0');
    if (nul != std::string::npos) s.resize(nul);
    return s;
}

}  // namespace platform
