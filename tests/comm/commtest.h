#pragma once
// The fixtures of the serial and link tests. CommFixture: the shared base (every area reset, a
// fresh folder with its own profile, so COM n can be pointed at a pseudo-terminal, the scripted
// seams, a failure for a message box the test did not take), and a scaled clock so that the
// protocol's second-long waits run in milliseconds. SimLinkFixture: besides, the terminal and
// GPS receiver simulators on COM1 and COM2 and the link's configuration that names them.

#include <gtest/gtest.h>

#include <QSettings>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "comm/commport.h"
#include "comm/link.h"
#include "common/errorlog.h"
#include "platform/clock.h"
#include "platform/cp932.h"
#include "platform/serial.h"
#include "tests/support/isolation.h"
#include "tools/terminal-sim/terminalsim.h"

namespace commtest {

class CommFixture : public testsupport::IsolatedTest {
protected:
    // The profile that maps the ports; the serial layer is told its names, as the program tells
    // it its own.
    static constexpr const char* kProfileOrganization = "sorvik-tests";
    static constexpr const char* kProfileApplication = "comm";

    explicit CommFixture(double scale = 50.0) : clock_(scale) {}

    // The areas' resets (the link's workers joined, the ports closed) run in TearDown with the
    // scaled clock still in place.
    void SetUp() override {
        IsolatedTest::SetUp();
        common::SetProgramDir(dir_.path());
        platform::SetClock(&clock_);
    }

    // COM n opens path from now on.
    void MapPort(int com, const std::string& path) {
        platform::SetPortProfile(kProfileOrganization, kProfileApplication);
        QSettings profile(QSettings::IniFormat, QSettings::UserScope, QLatin1String(kProfileOrganization),
                          QLatin1String(kProfileApplication));
        profile.setValue(QStringLiteral("Ports/COM%1").arg(com), QString::fromStdString(path));
        profile.sync();
    }

    // The error log as UTF-8 text (empty when nothing was logged).
    std::string ErrorLog() const {
        return platform::Cp932ToUtf8(testsupport::ReadFileBytes(dir_.File("ERR.LOG")));
    }
    bool Logged(const std::string& text) const { return ErrorLog().find(text) != std::string::npos; }

    platform::Millis Now() { return platform::GetClock().Now(); }

    platform::ScaledClock clock_;
};

// The link against the simulators, on top of CommFixture or a fixture built on it: the GPS
// receiver on COM2 from the start, the terminal on COM1 once the test starts it with the
// behaviour it needs, and config_ for a direct line to both (the terminal on COM1, the receiver
// on COM2). At the end a standing link is stopped, the link's workers are joined and its ports
// closed before the simulators stop.
template <class Base = CommFixture>
class SimLinkFixture : public Base {
protected:
    using Base::Base;

    void SetUp() override {
        Base::SetUp();
        ASSERT_TRUE(gps_.OpenPty());
        ASSERT_TRUE(gps_.Start());
        this->MapPort(2, gps_.Path());
        config_.connectionType = 3;
        config_.loggerPort = 0;
        config_.gpsPort = 1;
    }
    void TearDown() override {
        StopLink();
        Base::TearDown();
    }
    // The link and the simulators ended (again harmless), for a test that still has to put
    // something back between them and the base's end.
    void StopLink() {
        if (comm::Link().connected.load()) comm::StopCommunication();
        comm::ResetLink();
        term_.reset();
        gps_.Stop();
    }

    // The terminal simulator on COM1.
    sim::TerminalSim& StartTerminal(const sim::TerminalOptions& options = {}) {
        term_ = std::make_unique<sim::TerminalSim>(options);
        EXPECT_TRUE(term_->OpenPty());
        EXPECT_TRUE(term_->Start());
        this->MapPort(1, term_->Path());
        return *term_;
    }

    comm::LinkConfig config_;
    std::unique_ptr<sim::TerminalSim> term_;
    sim::GpsSim gps_;
};

}  // namespace commtest
