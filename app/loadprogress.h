#pragma once
// The progress window of a data-file load (store::SetLoadProgress): it shows only once a load
// lasts half a second, so a short load does not flash a window, and its Cancel stops the load.

#include <memory>
#include <string>

#include "platform/clock.h"
#include "store/datafile.h"

namespace common {
class CProgressDlg;
}

namespace app {

class LoadProgressWindow final : public store::LoadProgress {
public:
    static constexpr platform::Millis kShowAfter{500};

    LoadProgressWindow();
    ~LoadProgressWindow() override;
    void Open(const std::string& title) override;
    void SetPercent(int percent) override;
    bool Cancelled() override;
    void Close() override;
    // The window, once shown (null before and after).
    common::CProgressDlg* window() const { return dialog_.get(); }

private:
    std::unique_ptr<common::CProgressDlg> dialog_;
    platform::Millis opened_{0};
    bool cancelled_ = false;
};

}  // namespace app
