#pragma once
// The widget forms of the windows that messages.h opens: the message window (CDlgDisp), the
// numbered list choice (CDlgMenu) and the repaint pop-up (CDlgDmy).

namespace common {

// Fills them into the seam's forms (platform::UiForms).
void InstallWindowForms();

}  // namespace common
