/*
 * Reads a zip held in memory through its central directory. The end record is found by scanning
 * back from the last position it could start at. Each central entry gives the name, method, sizes
 * and local header offset, and the data after the local header is copied when stored or inflated
 * otherwise. Any malformed entry or inflate failure empties the whole result.
 */
#pragma once

#include <zlib.h>
#include <QByteArray>
#include <QMap>
#include <QString>

namespace tolvane::test {

// The entries of a zip file (stored or deflated), name to contents; empty
// when the bytes are not a readable zip. Enough to look into a workbook.
inline QMap<QString, QByteArray> zipEntries(const QByteArray& zip)
{
    QMap<QString, QByteArray> entries;
    // Little-endian reads that give 0 past the end of the bytes, so a truncated zip fails the
    // signature checks instead of reading out of range.
    auto u16 = [&](qsizetype at) {
        return at + 2 <= zip.size() ? quint16(uchar(zip[at]) | uchar(zip[at + 1]) << 8) : 0;
    };
    auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    qsizetype end = zip.size() - 22;
    while (end >= 0 && u32(end) != 0x06054b50) --end;
    if (end < 0) return entries;
    qsizetype at = u32(end + 16);
    for (int i = 0, n = u16(end + 10); i < n; ++i) {
        if (u32(at) != 0x02014b50) return {};
        const int method = u16(at + 10);
        const quint32 packed = u32(at + 20), size = u32(at + 24);
        const int nameLength = u16(at + 28);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        const qsizetype local = u32(at + 42);
        at += 46 + nameLength + u16(at + 30) + u16(at + 32);
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        const QByteArray raw = zip.mid(data, packed);
        if (method == 0) {
            entries.insert(name, raw);
            continue;
        }
        QByteArray out(size, '\0');
        z_stream s{};
        // Negative window bits select raw deflate, the form zip entries use. The output buffer is
        // sized from the stored uncompressed size and filled in a single Z_FINISH call.
        if (inflateInit2(&s, -MAX_WBITS) != Z_OK) return {};
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
        s.avail_in = uInt(raw.size());
        s.next_out = reinterpret_cast<Bytef*>(out.data());
        s.avail_out = uInt(out.size());
        const int r = inflate(&s, Z_FINISH);
        inflateEnd(&s);
        if (r != Z_STREAM_END) return {};
        entries.insert(name, out);
    }
    return entries;
}

}  // namespace tolvane::test
