// A bounded mutation loop over the metafile reader: small metafiles, the
// hostile ones among them, are changed at random and played in a photo box
// and, now and then, in the full view. Run longer by hand, best in a build
// with AddressSanitizer and UBSan:
//   TOLVANE_FUZZ_ROUNDS=200000 TOLVANE_FUZZ_SEED=7 build/tests/archive_tests
//       --gtest_filter='MetafileFuzz.*'
#include "HostilePictures.h"
#include "archive/Picture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

using namespace tolvane;
using tolvane::test::MetafileWriter;

namespace {

int setting(const char* name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

QList<QByteArray> seeds()
{
    using namespace test::hostile;
    MetafileWriter drawing;
    drawing.record(0x020B, {0, 0}).record(kSetWindowExt, {100, 100});
    drawing.raw(kCreateBrush, solidBrush(qRgb(200, 0, 0)), {}).record(kSelect, {0});
    drawing.raw(0x02FA, QList<quint16>{0, 3, 0} + MetafileWriter::colorRef(0), {}).record(kSelect, {1});
    drawing.record(0x001E, {}).record(0x0418, {90, 90, 10, 10}).record(0x0127, {-1});
    drawing.record(0x0817, {0, 100, 100, 0, 80, 80, 20, 20});
    drawing.record(0x0325, {3, 0, 0, 50, 100, 100, 0});
    drawing.raw(0x0F43, {0x0020, 0x00CC, 0, 2, 2, 0, 0, 40, 40, 30, 30}, smallDib(qRgb(0, 0, 255)));
    drawing.raw(0x02FB, {static_cast<quint16>(-12), 0, 0, 0, 400, 0, 0x8600, 0, 0}, QByteArray(32, 'A'));
    drawing.record(kSelect, {2});
    drawing.raw(0x0521, {4}, QByteArray::fromHex("d6d0cec40a000200"));
    drawing.record(0x0416, {80, 80, 20, 20}).record(0x0220, {5, 5}).record(0x061C, {9, 9, 70, 70, 30, 30});
    QList<QByteArray> all = {drawing.bytes(3, QRect(0, 0, 100, 100))};
    for (const Case& c : cases())
        if (pictureKind(c.bytes) == PictureKind::Metafile) all << c.bytes;
    const QDir fixtures(QStringLiteral(TOLVANE_PICTURE_FIXTURES));
    for (const QFileInfo& info : fixtures.entryInfoList({"*.wmf"}, QDir::Files, QDir::Name)) {
        QFile f(info.filePath());
        if (info.size() < 100'000 && f.open(QIODevice::ReadOnly)) all << f.readAll();
    }
    return all;
}

// Byte offsets and lengths of the records after the headers.
QList<QPair<int, int>> records(const QByteArray& b)
{
    int at = qFromLittleEndian<quint32>(b.constData()) == 0x9AC6CDD7 ? 22 + 18 : 18;
    QList<QPair<int, int>> found;
    while (at + 6 <= b.size()) {
        const quint32 words = qFromLittleEndian<quint32>(b.constData() + at);
        if (words < 3 || at + 2 * qint64(words) > b.size()) break;
        found << qMakePair(at, int(2 * words));
        at += 2 * words;
    }
    return found;
}

QByteArray mutated(QByteArray b, const QList<QByteArray>& pool, QRandomGenerator& random)
{
    static const quint16 kEdges[] = {0, 1, 2, 3, 0x7FFF, 0x8000, 0xFFFF, 0xFFFE, 0x4000, 100};
    const int changes = 1 + random.bounded(6);
    for (int i = 0; i < changes && b.size() > 24; ++i) {
        const QList<QPair<int, int>> recs = records(b);
        switch (random.bounded(6)) {
        case 0: {  // a word to an edge value
            const int at = 18 + 2 * random.bounded((b.size() - 20) / 2);
            qToLittleEndian<quint16>(kEdges[random.bounded(10)], b.data() + at);
            break;
        }
        case 1:  // a byte at random
            b[random.bounded(b.size())] = char(random.bounded(256));
            break;
        case 2: {  // one record many times over
            if (recs.isEmpty()) break;
            const auto r = recs[random.bounded(recs.size())];
            const QByteArray copy = b.mid(r.first, r.second);
            const int times = 1 + random.bounded(random.bounded(2) ? 8 : 300);
            b.insert(r.first, copy.repeated(times));
            break;
        }
        case 3:  // cut short
            b.truncate(18 + random.bounded(b.size() - 18));
            break;
        case 4: {  // a record of another file
            const QByteArray& other = pool[random.bounded(pool.size())];
            const QList<QPair<int, int>> theirs = records(other);
            if (theirs.isEmpty() || recs.isEmpty()) break;
            const auto r = theirs[random.bounded(theirs.size())];
            b.insert(recs[random.bounded(recs.size())].first, other.mid(r.first, r.second));
            break;
        }
        case 5: {  // a parameter of a record to an edge value
            if (recs.isEmpty()) break;
            const auto r = recs[random.bounded(recs.size())];
            if (r.second <= 6) break;
            const int at = r.first + 6 + 2 * random.bounded((r.second - 6) / 2);
            qToLittleEndian<quint16>(kEdges[random.bounded(10)], b.data() + at);
            break;
        }
        }
    }
    return b;
}

}  // namespace

TEST(MetafileFuzz, MutatedMetafilesAreDrawnOrRefusedAndPlayingEnds)
{
    const QList<QByteArray> pool = seeds();
    const int rounds = setting("TOLVANE_FUZZ_ROUNDS", 1000);
    QRandomGenerator random(setting("TOLVANE_FUZZ_SEED", 16));
    int drawn = 0;
    for (int round = 0; round < rounds; ++round) {
        const QByteArray input = mutated(pool[random.bounded(pool.size())], pool, random);
        const QSize box = round % 16 == 0 ? QSize(843, 707) : QSize(139, 115);
        drawn += !renderPicture(input, box).isNull();
    }
    // Most changes leave a picture that is still drawn, in part at least.
    EXPECT_GT(drawn, rounds / 2);
}
