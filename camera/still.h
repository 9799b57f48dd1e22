#pragma once
// Still pictures of a paused playback: the frame grabbed from the playback's appsink, drawn
// with the eight values of the played second for printing, or saved as "StillCap.bmp" with the
// values in "StillCap.doc" (CP932) in the program directory.

#include <cstdint>
#include <string>
#include <vector>

#include "common/readouttexts.h"

namespace common {
struct DeviceContext;
}

namespace camera {

// Runs the video a moment (the progress window counting "画像処理中"), pauses it again and keeps
// the newest picture; S_OK or the failure of the grab. The transport state is not changed.
std::uint32_t GrabStillPicture();
// The still with its labels, in the view's logical units (the print pass of draw job 32850).
void DrawStillPicture(common::DeviceContext& dc);
// Grabs and writes both files; a bitmap file that cannot be made writes nothing.
void SaveStillPicture();

// The picture rows of a top-down frame in bitmap order: bottom-up, each padded to 4 bytes.
std::vector<std::uint8_t> BottomUpRows(const std::vector<std::uint8_t>& topDown, int stride, int height);
// The bitmap file of the grabbed still: the 14-byte file header, the 40-byte information
// header and the pixels.
std::string StillBitmapFile();
// The eight lines of the value file, in UTF-8 ("日時：...\r\n" ...).
std::vector<std::string> StillValueLines(const common::ReadoutTexts& t);

}  // namespace camera
