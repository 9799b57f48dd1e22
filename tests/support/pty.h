#pragma once
// A pseudo-terminal pair for serial tests that need to put exact bytes on the line (where the
// terminal simulator has no such knob). The test writes and reads the master; the program
// under test opens Path(). The slave is held open here too, so that the program may open and
// close it without the master seeing a hang-up.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>

namespace testsupport {

class PtyPeer {
public:
    PtyPeer() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        char name[128];
        if (::ptsname_r(master_, name, sizeof name) != 0) return;
        path_ = name;
        hold_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        struct termios t {};
        if (hold_ >= 0 && ::tcgetattr(hold_, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(hold_, TCSANOW, &t);
        }
        if (::tcgetattr(master_, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(master_, TCSANOW, &t);
        }
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~PtyPeer() {
        if (hold_ >= 0) ::close(hold_);
        if (master_ >= 0) ::close(master_);
    }
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool ok() const { return hold_ >= 0 && !path_.empty(); }
    const std::string& Path() const { return path_; }
    int MasterFd() const { return master_; }

    // Puts bytes on the line towards the program.
    bool Write(std::string_view bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            ssize_t r = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (r > 0) {
                done += static_cast<std::size_t>(r);
                continue;
            }
            struct pollfd p {master_, POLLOUT, 0};
            if (::poll(&p, 1, 1000) <= 0) return false;
        }
        return true;
    }

    // What the program sent, collected until the line stayed quiet for `quiet` (real time).
    std::string ReadQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(50)) {
        std::string out;
        char buf[512];
        for (;;) {
            struct pollfd p {master_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0) return out;
            ssize_t r = ::read(master_, buf, sizeof buf);
            if (r <= 0) return out;
            out.append(buf, static_cast<std::size_t>(r));
        }
    }

private:
    int master_ = -1;
    int hold_ = -1;
    std::string path_;
};

}  // namespace testsupport
