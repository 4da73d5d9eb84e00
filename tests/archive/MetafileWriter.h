#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QtEndian>
#include <initializer_list>

namespace tolvane::test {

// Writes small Windows metafiles record by record, as drawing programs save
// them, for tests of the metafile player.
class MetafileWriter {
public:
    // A record of 16-bit words after its function.
    MetafileWriter& record(quint16 function, std::initializer_list<qint32> words)
    {
        QList<quint16> w;
        for (qint32 v : words) w << static_cast<quint16>(v);
        return raw(function, w, {});
    }
    // A record with words and then bytes (a bitmap, a text).
    MetafileWriter& raw(quint16 function, const QList<quint16>& words, QByteArray bytes)
    {
        if (bytes.size() % 2) bytes.append('\0');
        const quint32 size = 3 + static_cast<quint32>(words.size()) + bytes.size() / 2;
        put32(records_, size);
        put16(records_, function);
        for (quint16 v : words) put16(records_, v);
        records_ += bytes;
        maxRecord_ = std::max(maxRecord_, size);
        return *this;
    }
    static QList<quint16> colorRef(QRgb c)
    {
        return {static_cast<quint16>(qRed(c) | (qGreen(c) << 8)), static_cast<quint16>(qBlue(c))};
    }
    // The bitmap as a metafile carries it: no file header.
    static QByteArray dib(const QImage& image)
    {
        QByteArray file;
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP");
        return file.mid(14);
    }

    // The whole file, with the placeable header when bounds are given.
    QByteArray bytes(int objects, const QRect& bounds = {}, int unitsPerInch = 1440) const
    {
        QByteArray out;
        if (!bounds.isNull()) {
            put32(out, 0x9AC6CDD7);
            put16(out, 0);
            for (int v : {bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1})
                put16(out, static_cast<quint16>(v));
            put16(out, static_cast<quint16>(unitsPerInch));
            put32(out, 0);
            quint16 sum = 0;
            for (int i = 0; i < 10; ++i) sum ^= qFromLittleEndian<quint16>(out.constData() + 2 * i);
            put16(out, sum);
        }
        QByteArray body = records_;
        put32(body, 3);  // the end record
        put16(body, 0);
        put16(out, 1);
        put16(out, 9);
        put16(out, 0x0300);
        put32(out, static_cast<quint32>(9 + body.size() / 2));
        put16(out, static_cast<quint16>(objects));
        put32(out, maxRecord_);
        put16(out, 0);
        return out + body;
    }

private:
    static void put16(QByteArray& b, quint16 v)
    {
        char c[2];
        qToLittleEndian(v, c);
        b.append(c, 2);
    }
    static void put32(QByteArray& b, quint32 v)
    {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    }

    QByteArray records_;
    quint32 maxRecord_ = 3;
};

}  // namespace tolvane::test
