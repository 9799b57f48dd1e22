#include "store/receivedlines.h"

#include <cstring>
#include <mutex>

namespace store {
namespace {

struct ReceivedLines {
    std::mutex m;
    std::string block;    // the lines, each followed by a NUL
    std::size_t pos = 0;  // the single read/write position
};

ReceivedLines& Lines() {
    static ReceivedLines lines;
    return lines;
}

}  // namespace

void RewindLineBuffer() {
    ReceivedLines& r = Lines();
    std::lock_guard<std::mutex> lock(r.m);
    r.pos = 0;
}

void WriteBufferedLine(std::string_view line) {
    const std::size_t nul = line.find('\0');
    if (nul != std::string_view::npos) line = line.substr(0, nul);
    ReceivedLines& r = Lines();
    std::lock_guard<std::mutex> lock(r.m);
    // A new transfer overwrites from the start: what lay beyond the last line is stale.
    r.block.resize(r.pos);
    r.block.append(line);
    r.block.push_back('\0');
    r.pos = r.block.size();
}

std::string ReadBufferedLine() {
    ReceivedLines& r = Lines();
    std::lock_guard<std::mutex> lock(r.m);
    while (r.pos < r.block.size()) {
        const std::size_t nul = r.block.find('\0', r.pos);
        const std::size_t end = nul == std::string::npos ? r.block.size() : nul;
        const std::size_t start = r.pos;
        r.pos = nul == std::string::npos ? end : end + 1;
        if (end - start < kReceivedLineBuffer) return r.block.substr(start, end - start);
    }
    return {};
}

void ResetReceivedLines() {
    ReceivedLines& r = Lines();
    std::lock_guard<std::mutex> lock(r.m);
    r.block.clear();
    r.block.shrink_to_fit();
    r.pos = 0;
}

}  // namespace store
