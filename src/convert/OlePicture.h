#pragma once

#include <QByteArray>

namespace tolvane {

// A photo as the earlier program stored it: either the picture file's bytes,
// or the picture wrapped in an OLE object (the header the database adds to
// an object field, then the OLE 1.0 object).
struct StoredPhoto {
    QByteArray bytes;      // the picture taken out, or the value as stored
    bool wrapped = false;  // the value had an OLE object header
    bool found = true;     // false: wrapped, but no picture this program reads was in it
};

// Takes the picture out of an OLE-wrapped value: the embedded file itself
// (a bitmap, JPEG, GIF, PNG or metafile; also inside a package), else the
// object's presentation (a device-independent bitmap, made a bitmap file, or
// a metafile). A value without the header is kept as it is.
StoredPhoto photoFromStoredValue(const QByteArray& stored);

}  // namespace tolvane
