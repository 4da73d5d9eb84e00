#pragma once

#include <QtGlobal>

namespace tolvane {

// What one photo may cost. Photos come from any file on disk and every
// workstation that shows the row decodes them, so a picture is refused, or
// drawn only in part, rather than hold up the window or take the memory of
// the machine.

// A chosen file larger than this is not read at all.
inline constexpr qint64 kMaxPhotoFileBytes = 20 * 1024 * 1024;

// Pixels a bitmap, JPEG or GIF may declare (6000 by 4000 and a little more):
// a picture claiming more is neither stored nor decoded.
inline constexpr qint64 kMaxPicturePixels = 25'000'000;

// The toolkit's own ceiling for one decoded image, set for the whole program:
// a picture within the pixel limit above stays under it at four bytes a pixel.
inline constexpr int kImageAllocationLimitMb = 100;

// Playing a metafile stops after this many records, once its bitmaps have
// been given this many pixels in all, or after this much time; what was drawn
// so far is shown.
struct MetafileBudget {
    qint64 records = 1'000'000;
    qint64 bitmapPixels = 16'000'000;
    int milliseconds = 100;  // 0: no time limit
};

}  // namespace tolvane
