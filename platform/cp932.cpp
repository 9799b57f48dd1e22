#include "platform/cp932.h"

#include <cerrno>
#include <iconv.h>

namespace platform {
namespace {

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
            size_t skip = 1;
            if (std::string_view(from) == "UTF-8") {
                unsigned char c = static_cast<unsigned char>(*src);
                skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            } else if (IsCp932LeadByte(static_cast<unsigned char>(*src)) && srcLeft >= 2) {
                skip = 2;
            }
            if (skip > srcLeft) skip = srcLeft;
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
