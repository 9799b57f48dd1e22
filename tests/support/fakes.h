#pragma once
// Test doubles for the user-interface seams and small fixtures shared by every test folder.

#include <deque>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/ui.h"

namespace testsupport {

// Records every box; answers questions from a script (OK when the script is empty) and runs
// modal dialogs through a handler (Rejected when none is set), so no test blocks on a window.
class FakeUi : public platform::UiSeam {
public:
    FakeUi();
    ~FakeUi() override;

    void ShowMessage(const std::string& text, platform::MsgIcon icon) override;
    bool AskOkCancel(const std::string& text) override;
    int AskYesNoCancel(const std::string& text) override;
    int RunModal(QDialog& dialog) override;

    // The boxes shown so far (they stay recorded).
    std::vector<std::string> Messages() const;
    // The boxes shown so far, which the test thereby expected: the fixture's check at the end
    // of the test fails on every box left untaken.
    std::vector<std::string> TakeMessages();
    std::vector<std::string> Questions() const;
    // Forgets the boxes and questions.
    void ClearMessages();
    void PushOkCancel(bool ok);
    void PushYesNoCancel(int answer);
    // Called with the dialog when it would be shown modally; returns the dialog's result.
    // The handler may fill controls and call accept()/reject() itself.
    std::function<int(QDialog&)> modalHandler;
    // Called while a message box "is open" (lets a test re-enter err_disp from inside a box).
    std::function<void(const std::string&)> onMessage;

private:
    mutable std::mutex m_;
    std::vector<std::string> messages_;
    std::vector<std::string> questions_;
    std::deque<bool> okCancel_;
    std::deque<int> yesNoCancel_;
};

// Runs posted and blocking calls inline and reports "on the UI thread" only for the thread that
// built it, so worker-thread paths can be exercised without an event loop.
class FakeBridge : public platform::UiBridge {
public:
    FakeBridge();
    ~FakeBridge() override;
    bool OnUiThread() const override;
    void Post(std::function<void()> fn) override;
    void Call(std::function<void()> fn) override;
    // Runs the calls posted from other threads (on the calling thread); returns how many ran.
    int RunPosted();

private:
    std::size_t uiThread_;
    std::mutex m_;
    std::vector<std::function<void()>> posted_;
};

// A fresh folder under the system's temporary folder, removed with its contents at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The name of a step of the file services, for test names and reports.
const char* FileStepName(platform::FileStep step);

// The bytes of a file ("" when it cannot be read).
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// The standard output of a shell command (outside readers: ffprobe, pdftotext); stderr dropped.
std::string RunCommand(const std::string& command);

}  // namespace testsupport

namespace platform {
// Parameterised tests over the steps print their names, not their bytes.
void PrintTo(FileStep step, std::ostream* os);
}  // namespace platform
