#pragma once
// The process-wide state of the platform layer back at its start values: the user-interface
// seams and the clock at their defaults, no window forms, the default title, no fault
// injection in the file services, no port profile, the hook registries open, nothing run on a
// termination signal. The test fixtures call it around every test, so that no test sees what
// another one left.

namespace platform {

void ResetPlatformState();

}  // namespace platform
