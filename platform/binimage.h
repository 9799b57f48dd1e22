#pragma once
// Little-endian binary images written and read field by field at fixed offsets, so that the
// settings files keep their byte layout whatever the compiler does with a struct.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class BinWriter {
public:
    // An image of size bytes, all zero (or a copy of an existing image to keep reserved bytes).
    explicit BinWriter(std::size_t size);
    explicit BinWriter(std::vector<std::uint8_t> image);

    void PutI8(std::size_t off, std::int8_t v);
    void PutU8(std::size_t off, std::uint8_t v);
    void PutI16(std::size_t off, std::int16_t v);
    void PutU16(std::size_t off, std::uint16_t v);
    void PutI32(std::size_t off, std::int32_t v);
    void PutU32(std::size_t off, std::uint32_t v);
    void PutF32(std::size_t off, float v);
    void PutF64(std::size_t off, double v);
    // A fixed-width byte field: the bytes of text, cut to width, the rest filled with fill.
    void PutBytes(std::size_t off, std::size_t width, std::string_view text, char fill = '\0');
    // A NUL-terminated text field of width bytes that keeps its bytes when it already holds
    // text (as read up to its NUL, at most width - 1 bytes): what lies behind the NUL of an
    // unchanged text goes back to the file as it came. Otherwise as PutBytes with NULs.
    void PutText(std::size_t off, std::size_t width, std::string_view text);

    const std::vector<std::uint8_t>& Image() const { return image_; }
    std::string ImageString() const { return std::string(image_.begin(), image_.end()); }
    // False once any write fell outside the image (the write itself is dropped).
    bool Ok() const { return ok_; }

private:
    bool Room(std::size_t off, std::size_t n);
    std::vector<std::uint8_t> image_;
    bool ok_ = true;
};

class BinReader {
public:
    // Keeps its own copy, so a reader of a temporary image never dangles.
    explicit BinReader(std::string_view image) : data_(image) {}

    std::size_t Size() const { return data_.size(); }
    // Reads outside the image return 0 / an empty text and mark the reader not ok.
    std::int8_t I8(std::size_t off) const;
    std::uint8_t U8(std::size_t off) const;
    std::int16_t I16(std::size_t off) const;
    std::uint16_t U16(std::size_t off) const;
    std::int32_t I32(std::size_t off) const;
    std::uint32_t U32(std::size_t off) const;
    float F32(std::size_t off) const;
    double F64(std::size_t off) const;
    // width raw bytes.
    std::string Bytes(std::size_t off, std::size_t width) const;
    // A NUL-terminated text inside a width-byte field (up to the first NUL).
    std::string CString(std::size_t off, std::size_t width) const;
    bool Ok() const { return ok_; }

private:
    bool Has(std::size_t off, std::size_t n) const;
    std::uint64_t Le(std::size_t off, std::size_t n) const;
    std::string data_;
    mutable bool ok_ = true;
};

}  // namespace platform
