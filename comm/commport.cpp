#include "comm/commport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "common/errorlog.h"
#include "platform/clock.h"
#include "platform/serial.h"
#include "platform/ui.h"

namespace comm {
namespace {

struct PortBlock {
    platform::SerialPort port;
    std::uint8_t com = 0;
    std::uint32_t baud = 9600;
    std::uint8_t byteSize = 8;
    std::uint8_t flow = 0;
    std::uint8_t parity = 0;
    std::uint8_t stopBits = 0;
    // One read and one write may run at the same time, never two of a kind.
    std::mutex readMutex;
    std::mutex writeMutex;
};

std::mutex g_tableMutex;
std::shared_ptr<PortBlock> g_table[kPortTableSize];
std::uint8_t g_nextFlow = kFlowRtsCts;
std::uint32_t g_nextBaud = 9600;
// Nothing in the program changes these; every opening takes none and one.
int g_parityIndex = 0;
int g_stopIndex = 0;

bool InTable(std::int16_t com) { return com >= 0 && com < kPortTableSize; }

std::shared_ptr<PortBlock> Block(std::int16_t com) {
    if (!InTable(com)) return nullptr;
    std::lock_guard<std::mutex> lock(g_tableMutex);
    return g_table[com];
}

// The wait cursor while a port opens, on the user-interface thread only (the seam's form).
class WaitCursor {
public:
    WaitCursor() {
        if (platform::Bridge().OnUiThread()) cursor_ = platform::Forms().busyCursor;
        if (cursor_) cursor_(true);
    }
    ~WaitCursor() {
        if (cursor_) cursor_(false);
    }

private:
    std::function<void(bool)> cursor_;
};

void LogWithCode(const char* format, int code) {
    char text[64];
    std::snprintf(text, sizeof text, format, code);
    common::WriteErrorLog(text);
}

// The port and its device, after the failure it belongs to: "COM1 /dev/ttyS0".
void LogDevice(std::int16_t com, const std::string& device) {
    common::WriteErrorLog("COM" + std::to_string(com == 0 ? 1 : com) + " " + device);
}

platform::SerialLine LineOf(const PortBlock& b) {
    platform::SerialLine line;
    line.baud = b.baud;
    line.byteSize = b.byteSize;
    line.flow = b.flow;
    line.parity = b.parity;
    line.stopBits = b.stopBits;
    return line;
}

int OpenLocked(std::int16_t com, std::uint32_t baud, std::uint8_t flow) {
    if (!InTable(com) || g_table[com]) {
        common::WriteErrorLog("npTTYInfo Create Error!!  ");
        return 0;
    }
    auto block = std::make_shared<PortBlock>();
    block->com = static_cast<std::uint8_t>(com);
    block->baud = baud;
    block->byteSize = 8;
    block->flow = flow;
    block->parity = static_cast<std::uint8_t>(g_parityIndex);
    block->stopBits = static_cast<std::uint8_t>(g_stopIndex);
    g_parityIndex = 0;
    g_stopIndex = 0;

    WaitCursor cursor;
    const std::string device = platform::ComDevicePath(com);
    int err = block->port.Open(device);
    if (err != 0) {
        LogWithCode("COM CreateFile ERROR(%d)", err);
        LogDevice(com, device);
        return 0;
    }
    block->port.Purge();
    platform::SerialTimeouts t;
    t.readInterval = platform::Millis(1000);
    t.readTotalMultiplier = platform::Millis(1000);
    t.readTotalConstant = platform::Millis(1000);
    t.writeTotalMultiplier = platform::Millis(1000);
    t.writeTotalConstant = platform::Millis(1000);
    block->port.SetTimeouts(t);
    err = block->port.Configure(LineOf(*block));
    if (err != 0) {
        block->port.Close();
        LogWithCode("SetupConnection ERROR(%d)", err);
        return 0;
    }
    block->port.SetDtr(true);
    g_table[com] = std::move(block);
    return 1;
}

}  // namespace

void SetCommFlowControl(std::uint8_t flags) {
    std::lock_guard<std::mutex> lock(g_tableMutex);
    g_nextFlow = flags;
}

void SetCommBaudRate(std::uint32_t baud) {
    std::lock_guard<std::mutex> lock(g_tableMutex);
    g_nextBaud = baud;
}

int OpenCommPort(std::int16_t com) {
    std::lock_guard<std::mutex> lock(g_tableMutex);
    return OpenLocked(com, g_nextBaud, g_nextFlow);
}

int OpenCommPort(std::int16_t com, std::uint32_t baud, std::uint8_t flow) {
    std::lock_guard<std::mutex> lock(g_tableMutex);
    g_nextBaud = baud;
    g_nextFlow = flow;
    return OpenLocked(com, baud, flow);
}

int SetupConnection(std::int16_t com) {
    auto b = Block(com);
    if (!b) return 0;
    int err = b->port.Configure(LineOf(*b));
    if (err != 0) {
        LogWithCode("SetupConnection ERROR(%d)", err);
        return 0;
    }
    return 1;
}

int CloseCommPort(std::int16_t com) {
    std::shared_ptr<PortBlock> b;
    {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        if (!InTable(com) || !g_table[com]) return 0;
        b.swap(g_table[com]);
    }
    // A read or write still waiting on another thread ends at once; the device closes when
    // it has let go of the block.
    b->port.Cancel();
    std::lock_guard<std::mutex> rl(b->readMutex);
    std::lock_guard<std::mutex> wl(b->writeMutex);
    // The last command of a hang-up is still on its way: it goes out before the line drops,
    // and only what came in is thrown away.
    b->port.Drain(platform::Millis(1000));
    b->port.SetDtr(false);
    b->port.SetRts(false);
    b->port.PurgeInput();
    b->port.Close();
    return 1;
}

bool IsCommPortOpen(std::int16_t com) { return Block(com) != nullptr; }

int ReadCommPort(std::int16_t com, void* buf, std::size_t n) {
    if (n == 0) return 0;
    auto b = Block(com);
    if (!b) return 0;
    std::lock_guard<std::mutex> lock(b->readMutex);
    return static_cast<int>(b->port.Read(buf, n));
}

int WriteCommPort(std::int16_t com, const void* bytes, std::size_t n) {
    auto b = Block(com);
    if (!b) return 0;
    if (n == 0) return 1;
    std::lock_guard<std::mutex> lock(b->writeMutex);
    return b->port.Write(bytes, n) == n ? 1 : 0;
}

std::int16_t GetCommInQueue(std::int16_t com) {
    auto b = Block(com);
    if (!b) return 0;
    int n = b->port.InQueue();
    if (n < 0) return 0;
    return static_cast<std::int16_t>(std::min(n, 0x7fff));
}

int SendString(std::int16_t com, std::string_view text) {
    return WriteCommPort(com, text.data(), text.size());
}

namespace {
int SendWithTerminator(std::int16_t com, std::string_view text, std::string_view end) {
    if (!IsCommPortOpen(com)) return 0;
    // A text that did not go out must not be reported as sent just because its terminator did.
    int first = text.empty() ? 1 : SendString(com, text);
    int second = SendString(com, end);
    return first && second ? 1 : 0;
}
}  // namespace

int SendStringCR(std::int16_t com, std::string_view text) { return SendWithTerminator(com, text, "\r"); }

int SendStringCRLF(std::int16_t com, std::string_view text) {
    return SendWithTerminator(com, text, "\r\n");
}

void FlushInput(std::int16_t com) {
    unsigned char scratch[256];
    for (;;) {
        int count = GetCommInQueue(com);
        if (count <= 0) return;
        int want = std::min(count, static_cast<int>(sizeof scratch));
        if (ReadCommPort(com, scratch, static_cast<std::size_t>(want)) <= 0) return;
    }
}

int ReadLineCR(std::int16_t com, char* buf, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        if (ReadCommPort(com, buf + i, 1) != 1) return -2;
        if (buf[i] == '\r') {
            buf[i] = '\0';
            return 0;
        }
        if (buf[i] == '\n') continue;
        ++i;
    }
    return -1;
}

int SleepSeconds(int seconds) {
    // On the user-interface thread the window keeps painting meanwhile.
    if (seconds > 0) platform::Pause(platform::Millis(1000LL * seconds));
    return 0;
}

}  // namespace comm
