#include "common/textfile.h"

#include <cerrno>

#include "platform/cp932.h"
#include "platform/files.h"

namespace common {

int ReadCp932TextFile(const std::string& path, std::string& utf8Text) {
    utf8Text.clear();
    std::string bytes;
    const int error = platform::ReadFileWhole(path, bytes);
    if (error == ENOENT) return 1;
    if (error != 0) return -1;
    // CR LF and LF both end a line; the last line keeps or lacks its end as stored.
    std::string lf;
    lf.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) lf += bytes[i];
    bool ok = true;
    std::string text = platform::Cp932ToUtf8(lf, &ok);
    if (!ok) return -1;
    utf8Text = std::move(text);
    return 0;
}

int WriteCp932TextFile(const std::string& path, const std::string& utf8Text) {
    bool ok = true;
    const std::string bytes = platform::Utf8ToCp932(utf8Text, &ok);
    if (!ok) return -2;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (char c : bytes) {
        if (c == '\r') continue;
        if (c == '\n') out += '\r';
        out += c;
    }
    return platform::WriteWholeFile(path, out) == 0 ? 0 : -1;
}

}  // namespace common
