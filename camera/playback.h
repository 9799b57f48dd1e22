#pragma once
// The transport every graph shares (SetPlayState), the playback of a recording's video in step
// with its data file, the position readout twice a second and the seek by percent.

#include <cstdint>
#include <optional>
#include <string>

namespace camera {

// Stores the code as the play marker, applies it and, when that succeeded, brings the
// position readout up to date. Also run by the line writer on the acquisition worker.
void SetPlayState(int code);
// 1 without a graph; else 0 when the graph call succeeded or none was needed, or its failure.
std::uint32_t ApplyPlayCommand(int code);
// The marker of the last SetPlayState (0 without a graph).
int PlayMarker();

void StartVideoPlayback();
void StopVideoPlayback();
std::uint32_t BuildPlaybackGraph();
std::uint32_t AddSampleGrabber();

// The video of a data file: its own base name with ".wmv" in any case of the extension;
// nothing for a path without a four-character extension.
std::optional<std::string> VideoPathForDataFile(const std::string& dataPath);

// Twice a second from the frame's timers: percent, record of the whole second, readout.
void UpdatePlaybackPosition();
// The readout of a position in a video of that duration (seconds); nothing when the duration
// is unknown or 0.
void ApplyPlaybackPosition(double position, double duration);
void SeekPlaybackPercent(int percent);

// The graph's position in seconds, or -1.
double PlaybackPosition();
// Moves the graph to a time and waits (bounded) until the picture of it is there.
bool SetPlaybackPosition(double seconds);

}  // namespace camera
