#pragma once

#include "PictureLimits.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace tolvane {

// The pictures kept in an archive row are the chosen file's bytes as they
// were (bitmap, JPEG, GIF or Windows metafile), so they come back exactly as
// chosen and a later version may show them better. Only what a box shows is
// ever decoded, at the size of that box, and always within PictureLimits.h.

// The four kinds of picture a photo may be, told by the first bytes alone.
// Every other format (PNG, SVG and the rest) is None and never decoded.
enum class PictureKind { None, Bitmap, Jpeg, Gif, Metafile };
PictureKind pictureKind(const QByteArray& bytes);

// The pixel size a bitmap, JPEG or GIF declares before any pixel is read (a
// GIF's whole screen, which its reader fills); an invalid size when the header
// cannot be read and an empty one for a metafile, which has no pixels.
QSize declaredSize(const QByteArray& bytes);

// Whether bytes start like a picture this program reads (the header only).
bool looksLikePicture(const QByteArray& bytes);

// The picture stretched to size, its proportions not kept; a null image when
// bytes are not one of the four kinds, declare more than kMaxPicturePixels or
// cannot be read, or size is empty. Large JPEG files are decoded straight at
// the wanted size, never whole. A metafile plays within budget and shows
// what it drew by then.
QImage renderPicture(const QByteArray& bytes, const QSize& size, const MetafileBudget& budget = {});

// A file the operator chose as a photo. bytes are empty when it cannot be
// one; refusal then says why for a file too large or a picture with too many
// pixels, and is empty for a file that is no picture at all (which is
// refused without a word) or cannot be read.
struct PhotoFile {
    QByteArray bytes;
    QString refusal;
};
PhotoFile readPhotoFile(const QString& path);

}  // namespace tolvane
