#include "platform/cp932.h"

#include <cerrno>
#include <iconv.h>

namespace platform {
namespace {

bool IsCp932TrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// How many bytes a character that could not be converted takes: a well-formed UTF-8 sequence
// that CP932 lacks goes whole, an ill-formed byte alone, so the text after it stays.
std::size_t Utf8BadLength(const char* p, std::size_t left) {
    const unsigned char c = static_cast<unsigned char>(p[0]);
    std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 1;
    if (n > left) return 1;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return 1;
    return n;
}

// The same for CP932: a lead byte takes its trail byte with it only when that is a trail byte.
std::size_t Cp932BadLength(const char* p, std::size_t left) {
    if (left >= 2 && IsCp932LeadByte(static_cast<unsigned char>(p[0])) &&
        IsCp932TrailByte(static_cast<unsigned char>(p[1])))
        return 2;
    return 1;
}

// One conversion with iconv; each call opens its own descriptor, so threads never share one.
std::string Convert(const char* to, const char* from, std::string_view in, std::string_view bad,
                    bool* ok) {
    if (ok) *ok = true;
    std::string out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (ok) *ok = false;
        return out;
    }
    out.reserve(in.size() * 2 + 4);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[1024];
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: replace the offending character and step over it.
            if (ok) *ok = false;
            out.append(bad);
            const std::size_t skip = std::string_view(from) == "UTF-8" ? Utf8BadLength(src, srcLeft)
                                                                        : Cp932BadLength(src, srcLeft);
            src += skip;
            srcLeft -= skip;
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

bool IsCp932LeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

std::string Utf8ToCp932(std::string_view utf8, bool* ok) {
    return Convert("CP932", "UTF-8", utf8, "?", ok);
}

std::string Cp932ToUtf8(std::string_view cp932, bool* ok) {
    return Convert("UTF-8", "CP932", cp932, "\xEF\xBF\xBD", ok);
}

std::size_t Cp932Length(std::string_view utf8) { return Utf8ToCp932(utf8).size(); }

std::string_view Cp932Cut(std::string_view cp932, std::size_t maxBytes) {
    std::size_t i = 0;
    while (i < cp932.size()) {
        std::size_t w = IsCp932LeadByte(static_cast<unsigned char>(cp932[i])) ? 2 : 1;
        if (i + w > maxBytes) break;
        i += w;
    }
    if (i > cp932.size()) i = cp932.size();  // a lone lead byte at the very end
    return cp932.substr(0, i);
}

std::string Cp932Pad(std::string_view cp932, std::size_t width) {
    std::string out(Cp932Cut(cp932, width));
    out.append(width - out.size(), ' ');
    return out;
}

std::string Cp932ToUpperAscii(std::string_view cp932) {
    std::string out(cp932);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (IsCp932LeadByte(c)) {
            ++i;  // the trail byte may look like an ASCII letter
            continue;
        }
        if (c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace platform
