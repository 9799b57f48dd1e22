#pragma once
// The camera's windows: the video window (a child of the frame that paints the graph's newest
// picture), the "PlayCap Message" boxes and the still grab's progress window.

namespace camera {

// Installs them as the camera's forms (the program at start-up, a widget test).
void InstallWindowForms();

}  // namespace camera
