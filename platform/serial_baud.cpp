// termios2 lives in the kernel's headers, which clash with <termios.h>; this file keeps them
// apart from the rest of the serial layer.
#include <asm/termbits.h>
#include <cerrno>
#include <sys/ioctl.h>

#include "platform/serial.h"

namespace platform {

int SetTermiosBaud(int fd, std::uint32_t baud) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return errno;
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD);
    t.c_cflag |= BOTHER;
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD << IBSHIFT);  // input speed follows output
    t.c_ispeed = baud;
    t.c_ospeed = baud;
    if (ioctl(fd, TCSETS2, &t) != 0) return errno;
    return 0;
}

std::uint32_t GetTermiosBaud(int fd) {
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0) return 0;
    return t.c_ospeed;
}

}  // namespace platform
