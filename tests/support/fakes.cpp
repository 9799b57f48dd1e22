/*
 * Stands in for the user interface and its thread bridge, and gives tests their folders, files and
 * command output. Both fakes install themselves when built and install nullptr when destroyed, so
 * two of a kind should not overlap: the end of either leaves none installed. Tests queue answers
 * beforehand, code under test uses them up in order, and the texts are kept for checking. Locks
 * guard those lists and the posted calls, but not modalHandler and onMessage, which should be set
 * before other threads start.
 */
#include <cstdio>
#include "tests/support/fakes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace testsupport {

FakeUi::FakeUi() { platform::InstallUi(this); }
FakeUi::~FakeUi() { platform::InstallUi(nullptr); }

void FakeUi::ShowMessage(const std::string& text, platform::MsgIcon) {
    {
        std::lock_guard<std::mutex> lock(m_);
        messages_.push_back(text);
    }
    // Called after the lock is released, because the handler may show another box or read
    // Messages(), and the mutex is not recursive.
    if (onMessage) onMessage(text);
}

bool FakeUi::AskOkCancel(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_);
    questions_.push_back(text);
    // The question is recorded even when no answer is queued. After one PushOkCancel(false), the
    // first question gets false and the next one true.
    if (okCancel_.empty()) return true;
    bool a = okCancel_.front();
    okCancel_.pop_front();
    return a;
}

int FakeUi::AskYesNoCancel(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_);
    questions_.push_back(text);
    if (yesNoCancel_.empty()) return 1;
    int a = yesNoCancel_.front();
    yesNoCancel_.pop_front();
    return a;
}

int FakeUi::RunModal(QDialog& dialog) {
    if (!modalHandler) return platform::kDialogRejected;
    return modalHandler(dialog);
}

std::vector<std::string> FakeUi::Messages() const {
    std::lock_guard<std::mutex> lock(m_);
    return messages_;
}
std::vector<std::string> FakeUi::TakeMessages() {
    std::lock_guard<std::mutex> lock(m_);
    std::vector<std::string> taken;
    taken.swap(messages_);
    return taken;
}
std::vector<std::string> FakeUi::Questions() const {
    std::lock_guard<std::mutex> lock(m_);
    return questions_;
}
// Queued answers stay in place; only the recorded texts go.
void FakeUi::ClearMessages() {
    std::lock_guard<std::mutex> lock(m_);
    messages_.clear();
    questions_.clear();
}
void FakeUi::PushOkCancel(bool ok) {
    std::lock_guard<std::mutex> lock(m_);
    okCancel_.push_back(ok);
}
void FakeUi::PushYesNoCancel(int answer) {
    std::lock_guard<std::mutex> lock(m_);
    yesNoCancel_.push_back(answer);
}

FakeBridge::FakeBridge() : uiThread_(std::hash<std::thread::id>{}(std::this_thread::get_id())) {
    platform::InstallBridge(this);
}
FakeBridge::~FakeBridge() { platform::InstallBridge(nullptr); }

bool FakeBridge::OnUiThread() const {
    return std::hash<std::thread::id>{}(std::this_thread::get_id()) == uiThread_;
}

void FakeBridge::Post(std::function<void()> fn) {
    if (OnUiThread()) {
        // Runs at once, ahead of calls from other threads that still wait for RunPosted.
        fn();
        return;
    }
    std::lock_guard<std::mutex> lock(m_);
    posted_.push_back(std::move(fn));
}

void FakeBridge::Call(std::function<void()> fn) { fn(); }

int FakeBridge::RunPosted() {
    std::vector<std::function<void()>> todo;
    {
        std::lock_guard<std::mutex> lock(m_);
        // Taking the list out first lets the functions run without the lock, so they may call Post
        // themselves.
        todo.swap(posted_);
    }
    for (auto& fn : todo) fn();
    return static_cast<int>(todo.size());
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "sorvik-test-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    // mkdtemp replaces the X's in place, hence the writable copy with its NUL. On failure the path
    // stays empty, and the destructor then removes nothing.
    if (char* p = ::mkdtemp(buf.data())) path_ = p;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

const char* FileStepName(platform::FileStep step) {
    // Indexed by the value of the step, so the order must match the enum.
    static const char* const kNames[] = {"Open", "Read",  "CreateTemp", "Write",     "Sync",
                                         "Link", "Close", "Rename",     "SyncFolder"};
    return kNames[static_cast<int>(step)];
}

std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* f = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        ::pclose(f);
    }
    return out;
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testsupport

namespace platform {
// GoogleTest finds this through the namespace of FileStep, so it has to be in platform.
void PrintTo(FileStep step, std::ostream* os) { *os << testsupport::FileStepName(step); }
}  // namespace platform
