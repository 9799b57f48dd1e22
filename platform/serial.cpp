#include "platform/serial.h"

#include <QSettings>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/guarded.h"

namespace platform {
namespace {
struct PortProfile {
    std::string organization;
    std::string application;
};
Guarded<PortProfile> g_profile;
}  // namespace

void SetPortProfile(const std::string& organization, const std::string& application) {
    g_profile.Set({organization, application});
}

std::string ComDevicePath(int com) {
    if (com <= 0) com = 1;
    char key[32];
    std::snprintf(key, sizeof key, "Ports/COM%d", com);
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "/dev/ttyS%d", com - 1);
    const PortProfile names = g_profile.Get();
    if (names.organization.empty() || names.application.empty()) return fallback;
    QSettings profile(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(names.organization),
                      QString::fromStdString(names.application));
    QString path = profile.value(QString::fromLatin1(key)).toString().trimmed();
    if (path.isEmpty()) return fallback;
    return path.toStdString();
}

SerialPort::SerialPort() = default;

SerialPort::~SerialPort() { Close(); }

int SerialPort::Open(const std::string& path) {
    if (fd_ >= 0) return EBUSY;
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    if (!::isatty(fd)) {
        ::close(fd);
        return ENOTTY;
    }
    // TIOCEXCL keeps other programs out, but not root; the lock also holds for root and for a
    // second opening inside this program (COM0 and COM1 name the same device).
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return err;
    }
    if (::ioctl(fd, TIOCEXCL) != 0) {
        int err = errno;
        ::close(fd);
        return err;
    }
    int cfd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (cfd < 0) {
        int err = errno;
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return err;
    }
    fd_ = fd;
    cancelFd_ = cfd;
    cancelled_ = false;
    hungUp_ = false;
    return 0;
}

int SerialPort::Configure(const SerialLine& line) {
    if (fd_ < 0) return EBADF;
    struct termios t {};
    if (::tcgetattr(fd_, &t) != 0) return errno;
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
    switch (line.byteSize) {
        case 5: t.c_cflag |= CS5; break;
        case 6: t.c_cflag |= CS6; break;
        case 7: t.c_cflag |= CS7; break;
        default: t.c_cflag |= CS8; break;
    }
    t.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CMSPAR);
    t.c_iflag &= ~static_cast<tcflag_t>(INPCK);
    switch (line.parity) {
        case 1: t.c_cflag |= PARENB | PARODD; break;
        case 2: t.c_cflag |= PARENB; break;
        case 3: t.c_cflag |= PARENB | PARODD | CMSPAR; break;
        case 4: t.c_cflag |= PARENB | CMSPAR; break;
        default: break;
    }
    if (line.parity != 0) t.c_iflag |= INPCK;
    if (line.stopBits != 0)
        t.c_cflag |= CSTOPB;
    else
        t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
    if (line.flow & kFlowRtsCts)
        t.c_cflag |= CRTSCTS;
    else
        t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
    // Linux has no DTR/DSR handshake in termios: DTR simply stays raised (see SetDtr).
    if (line.flow & kFlowXonXoff)
        t.c_iflag |= IXON | IXOFF;
    else
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    // With VMIN 0 a non-blocking read of an empty queue returns 0 instead of EAGAIN.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(fd_, TCSANOW, &t) != 0) return errno;
    return SetTermiosBaud(fd_, line.baud);
}

void SerialPort::SetDtr(bool on) {
    if (fd_ < 0) return;
    int bits = TIOCM_DTR;
    (void)::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits);
}

void SerialPort::SetRts(bool on) {
    if (fd_ < 0) return;
    int bits = TIOCM_RTS;
    (void)::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits);
}

void SerialPort::Purge() {
    if (fd_ >= 0) (void)::tcflush(fd_, TCIOFLUSH);
}

void SerialPort::PurgeInput() {
    if (fd_ >= 0) (void)::tcflush(fd_, TCIFLUSH);
}

void SerialPort::Drain(Millis limit) {
    // What waits in the queue of a hung-up device never leaves.
    if (fd_ < 0 || hungUp_.load()) return;
    Clock& clock = GetClock();
    Millis deadline = clock.Now() + limit;
    int pending = 0;
    while (::ioctl(fd_, TIOCOUTQ, &pending) == 0 && pending > 0 && clock.Now() < deadline)
        clock.Sleep(Millis(10));
}

bool SerialPort::WaitFor(short events, Millis deadline, bool hasDeadline) {
    for (;;) {
        if (cancelled_.load()) return false;
        int timeout = hasDeadline ? PollTimeoutMs(deadline) : -1;
        if (hasDeadline && timeout == 0) return false;
        struct pollfd p[2] = {{fd_, events, 0}, {cancelFd_, POLLIN, 0}};
        int r = ::poll(p, 2, timeout);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (p[1].revents) return false;
        if (p[0].revents & events) return true;
        // A hung-up or failed device has nothing more to give.
        if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            hungUp_ = true;
            return false;
        }
    }
}

std::size_t SerialPort::Read(void* buf, std::size_t n) {
    if (fd_ < 0 || n == 0 || cancelled_.load()) return 0;
    Clock& clock = GetClock();
    Millis start = clock.Now();
    bool hasTotal = timeouts_.readTotalConstant.count() > 0 || timeouts_.readTotalMultiplier.count() > 0;
    Millis total = start + timeouts_.readTotalConstant +
                   timeouts_.readTotalMultiplier * static_cast<long long>(n);
    auto* out = static_cast<unsigned char*>(buf);
    std::size_t got = 0;
    Millis lastByte{0};
    while (got < n) {
        ssize_t r = ::read(fd_, out + got, n - got);
        if (r > 0) {
            got += static_cast<std::size_t>(r);
            lastByte = clock.Now();
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && errno != EAGAIN) {  // EIO on a pseudo-terminal whose master closed
            if (errno == EIO) hungUp_ = true;
            break;
        }
        Millis deadline = total;
        bool hasDeadline = hasTotal;
        if (got > 0 && timeouts_.readInterval.count() > 0) {
            Millis gap = lastByte + timeouts_.readInterval;
            if (!hasDeadline || gap < deadline) deadline = gap;
            hasDeadline = true;
        }
        if (!WaitFor(POLLIN, deadline, hasDeadline)) break;
        if (cancelled_.load()) break;
    }
    return got;
}

std::size_t SerialPort::Write(const void* buf, std::size_t n) {
    if (fd_ < 0 || n == 0 || cancelled_.load()) return 0;
    Clock& clock = GetClock();
    bool hasTotal = timeouts_.writeTotalConstant.count() > 0 || timeouts_.writeTotalMultiplier.count() > 0;
    Millis deadline = clock.Now() + timeouts_.writeTotalConstant +
                      timeouts_.writeTotalMultiplier * static_cast<long long>(n);
    const auto* in = static_cast<const unsigned char*>(buf);
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::write(fd_, in + done, n - done);
        if (r > 0) {
            done += static_cast<std::size_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && errno != EAGAIN) {
            if (errno == EIO) hungUp_ = true;
            break;
        }
        if (!WaitFor(POLLOUT, deadline, hasTotal)) break;
    }
    return done;
}

int SerialPort::InQueue() const {
    if (fd_ < 0) return -1;
    int n = 0;
    if (::ioctl(fd_, FIONREAD, &n) != 0) return -1;
    return n;
}

void SerialPort::Cancel() {
    cancelled_ = true;
    if (cancelFd_ >= 0) {
        std::uint64_t one = 1;
        (void)!::write(cancelFd_, &one, sizeof one);
    }
}

void SerialPort::Close() {
    if (fd_ >= 0) {
        (void)::ioctl(fd_, TIOCNXCL);
        (void)::flock(fd_, LOCK_UN);
        ::close(fd_);
        fd_ = -1;
    }
    if (cancelFd_ >= 0) {
        ::close(cancelFd_);
        cancelFd_ = -1;
    }
}

std::uint32_t SerialPort::CurrentBaud() const { return fd_ >= 0 ? GetTermiosBaud(fd_) : 0; }

}  // namespace platform
