#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace tolvane {

// The pictures kept in an archive row are the chosen file's bytes as they
// were (bitmap, JPEG, GIF or Windows metafile), so they come back exactly as
// chosen and a later version may show them better. Only what a box shows is
// ever decoded, at the size of that box.

// Whether bytes start like a picture this program reads (the header only).
bool looksLikePicture(const QByteArray& bytes);

// The picture stretched to size, its proportions not kept; a null image when
// bytes are not a readable picture or size is empty. Large JPEG files are
// decoded straight at the wanted size, never whole.
QImage renderPicture(const QByteArray& bytes, const QSize& size);

}  // namespace tolvane
