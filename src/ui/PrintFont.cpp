/*
 * Builds an in-memory OpenType copy of a font's Chinese face whose character map drops radicals
 * and compatibility characters that share a glyph with a real character. readCharacterMap reads
 * the face's Unicode cmap into a code-to-glyph map and dropStandIns thins it. characterMap,
 * nameTable and fontFile then write a new cmap, a new name table and a file holding these with the
 * copied tables and fresh checksums. printingFont registers each result once per face through a
 * static cache, and falls back to chineseFace when no copy is made.
 */
#include "PrintFont.h"

#include <QFontDatabase>
#include <QHash>
#include <QRawFont>
#include <QtEndian>
#include <algorithm>
#include <map>
#include <vector>

namespace tolvane {

namespace {

// The tables a font file may hold, copied as they are; "cmap" and "name" are
// written anew, a signature ("DSIG") would no longer match and is left out.
constexpr const char* kCopiedTables[] = {
    "BASE", "CBDT", "CBLC", "CFF ", "CFF2", "COLR", "CPAL", "EBDT", "EBLC", "EBSC", "GDEF",
    "GPOS", "GSUB", "HVAR", "JSTF", "LTSH", "MATH", "MVAR", "OS/2", "PCLT", "STAT", "SVG ",
    "VDMX", "VORG", "VVAR", "avar", "cvar", "cvt ", "fpgm", "fvar", "gasp", "glyf", "gvar",
    "hdmx", "head", "hhea", "hmtx", "kern", "loca", "maxp", "meta", "post", "prep", "vhea",
    "vmtx"};

using CodeMap = std::map<char32_t, quint32>;  // code point -> glyph

quint16 u16(const QByteArray& b, qsizetype at)
{
    // Reads past the end give 0, so a short or damaged table yields an empty map instead of reads
    // outside the data.
    return at + 2 <= b.size() ? qFromBigEndian<quint16>(b.constData() + at) : 0;
}

quint32 u32(const QByteArray& b, qsizetype at)
{
    return at + 4 <= b.size() ? qFromBigEndian<quint32>(b.constData() + at) : 0;
}

void put16(QByteArray& b, quint16 v)
{
    char c[2];
    qToBigEndian(v, c);
    b.append(c, 2);
}

void put32(QByteArray& b, quint32 v)
{
    char c[4];
    qToBigEndian(v, c);
    b.append(c, 4);
}

// Every code point the character map maps, from its full-range subtable
// (format 12) or else its two-byte one (format 4).
CodeMap readCharacterMap(const QByteArray& cmap)
{
    CodeMap codes;
    // Walks the encoding records, each 8 bytes long and placed after the 4-byte header, keeping
    // the first Unicode subtable of format 12 and the first of format 4.
    const int count = u16(cmap, 2);
    qsizetype format12 = -1, format4 = -1;
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 4 + 8 * i;
        const int platform = u16(cmap, record), encoding = u16(cmap, record + 2);
        const qsizetype at = u32(cmap, record + 4);
        const int format = u16(cmap, at);
        // Platform 0 is Unicode; platform 3 counts only with encoding 1, the two-byte set, or 10,
        // the full repertoire.
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode) continue;
        if (format == 12 && format12 < 0) format12 = at;
        if (format == 4 && format4 < 0) format4 = at;
    }
    if (format12 >= 0) {
        // Format 12 groups start at byte 16 and take 12 bytes each: the first code, the last code
        // and the first code's glyph, with the codes after it following in order.
        const quint32 groups = u32(cmap, format12 + 12);
        for (quint32 g = 0; g < groups; ++g) {
            const qsizetype at = format12 + 16 + 12 * qsizetype(g);
            if (at + 12 > cmap.size()) break;
            const quint32 first = u32(cmap, at), last = u32(cmap, at + 4),
                          glyph = u32(cmap, at + 8);
            if (last < first || last > 0x10FFFF) continue;
            for (quint32 c = first; c <= last; ++c) codes[c] = glyph + (c - first);
        }
        return codes;
    }
    if (format4 < 0) return codes;
    // The format 4 header stores twice the segment count, and its four arrays follow it, with a
    // two-byte pad between the end codes and the start codes.
    const int segments = u16(cmap, format4 + 6) / 2;
    const qsizetype ends = format4 + 14, starts = ends + 2 * segments + 2,
                    deltas = starts + 2 * segments, offsets = deltas + 2 * segments;
    for (int s = 0; s < segments; ++s) {
        const quint16 first = u16(cmap, starts + 2 * s), last = u16(cmap, ends + 2 * s);
        const quint16 delta = u16(cmap, deltas + 2 * s), offset = u16(cmap, offsets + 2 * s);
        // The stop at 0xFFFF skips the closing segment that every format 4 table ends with.
        for (quint32 c = first; c <= last && c != 0xFFFF; ++c) {
            quint32 glyph = 0;
            if (offset == 0) {
                glyph = (c + delta) & 0xFFFF;
            } else {
                // A nonzero range offset counts from this segment's own slot in the offset array,
                // so the glyph index lies offset bytes past that slot, plus two bytes per code
                // from the segment's start.
                const qsizetype at = offsets + 2 * s + offset + 2 * (c - first);
                glyph = u16(cmap, at);
                if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
            }
            // Glyph 0 is the missing glyph, so codes that reach it are left out.
            if (glyph != 0) codes[c] = glyph;
        }
    }
    return codes;
}

// A code that only stands in for a real character: the radicals, the Kanbun
// marks and every character with a compatibility decomposition.
bool isStandIn(char32_t c)
{
    if ((c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x3190 && c <= 0x319F)) return true;
    return QChar::decompositionTag(c) != QChar::NoDecomposition &&
           QChar::decompositionTag(c) != QChar::Canonical;
}

// Removes the stand-ins that share their glyph with a real character.
// True when any was removed.
bool dropStandIns(CodeMap& codes)
{
    std::map<quint32, char32_t> realOfGlyph;
    for (const auto& [code, glyph] : codes) {
        if (!isStandIn(code) && !realOfGlyph.count(glyph)) realOfGlyph[glyph] = code;
    }
    bool dropped = false;
    for (auto it = codes.begin(); it != codes.end();) {
        if (isStandIn(it->first) && realOfGlyph.count(it->second)) {
            it = codes.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    return dropped;
}

// A character map with one full-range subtable (format 12), offered as
// Unicode for both platforms that read it.
QByteArray characterMap(const CodeMap& codes)
{
    struct Group {
        quint32 first, last, glyph;
    };
    std::vector<Group> groups;
    for (const auto& [code, glyph] : codes) {
        if (!groups.empty()) {
            Group& g = groups.back();
            // A code joins the last group only when the code and its glyph are both one past the
            // group's end. Codes 0x41 and 0x42 on glyphs 36 and 37 make one group; 0x43 on glyph
            // 40 starts another.
            if (code == g.last + 1 && glyph == g.glyph + (code - g.first)) {
                g.last = code;
                continue;
            }
        }
        groups.push_back({code, code, glyph});
    }
    QByteArray subtable;
    put16(subtable, 12);
    put16(subtable, 0);
    // The subtable header holds format 12, a reserved zero, a length of the 16-byte header plus 12
    // bytes per group, language 0 and the group count.
    put32(subtable, quint32(16 + 12 * groups.size()));
    put32(subtable, 0);
    put32(subtable, quint32(groups.size()));
    for (const Group& g : groups) {
        put32(subtable, g.first);
        put32(subtable, g.last);
        put32(subtable, g.glyph);
    }
    QByteArray cmap;
    put16(cmap, 0);
    put16(cmap, 2);
    // Both encoding records point at the one subtable, which sits just past the 4-byte header and
    // the two 8-byte records: offset 20.
    const quint32 offset = 4 + 2 * 8;
    put16(cmap, 0);  // Unicode, full repertoire
    put16(cmap, 4);
    put32(cmap, offset);
    put16(cmap, 3);  // Windows, full repertoire
    put16(cmap, 10);
    put32(cmap, offset);
    return cmap + subtable;
}

// A name table naming the family and its style, in UTF-16 for Windows.
QByteArray nameTable(const QString& family, bool bold)
{
    const QString style = bold ? QStringLiteral("Bold") : QStringLiteral("Regular");
    QString postscript;
    // The PostScript name keeps only printable ASCII without spaces: family "Print A" in bold
    // gives PrintA-Bold.
    for (QChar c : family + u'-' + style)
        if (c.unicode() > 32 && c.unicode() < 127) postscript += c;
    const std::pair<int, QString> names[] = {
        {1, family}, {2, style}, {4, family + u' ' + style}, {6, postscript}};
    QByteArray strings;
    QByteArray records;
    for (const auto& [id, text] : names) {
        const qsizetype at = strings.size();
        for (QChar c : text) put16(strings, c.unicode());
        put16(records, 3);
        put16(records, 1);
        // Platform 3, encoding 1, language 0x0409, English for the United States; the length and
        // offset are in bytes within the string area.
        put16(records, 0x0409);
        put16(records, quint16(id));
        put16(records, quint16(strings.size() - at));
        put16(records, quint16(at));
    }
    QByteArray table;
    put16(table, 0);
    put16(table, quint16(std::size(names)));
    put16(table, quint16(6 + records.size()));
    return table + records + strings;
}

quint32 checksum(const QByteArray& data)
{
    quint32 sum = 0;
    const char* p = data.constData();
    // Sums big-endian 32-bit words and pads a trailing part with zeros: 5 bytes add one full word,
    // then a word made of the fifth byte and three zero bytes.
    const qsizetype whole = data.size() / 4 * 4;
    for (qsizetype i = 0; i < whole; i += 4) sum += qFromBigEndian<quint32>(p + i);
    if (whole < data.size()) {
        char word[4] = {0, 0, 0, 0};
        std::copy(p + whole, p + data.size(), word);
        sum += qFromBigEndian<quint32>(word);
    }
    return sum;
}

// A font file of the given tables, sorted by tag, with its checksums.
QByteArray fontFile(std::map<QByteArray, QByteArray> tables)
{
    const bool cff = tables.count("CFF ") || tables.count("CFF2");
    // The head table's own checksum and the file sum are both taken with checkSumAdjustment at
    // zero.
    if (auto head = tables.find("head"); head != tables.end() && head->second.size() >= 12)
        std::fill_n(head->second.data() + 8, 4, 0);  // checkSumAdjustment, set below
    const quint16 count = quint16(tables.size());
    quint16 power = 1, log2 = 0;
    // power is the largest power of two not above the count: 20 tables give power 16, log2 4, a
    // search range of 256 and a range shift of 64.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    QByteArray directory;
    // Fonts with CFF outlines take the OpenType CFF version tag; the others take the TrueType
    // version 0x00010000.
    put32(directory, cff ? 0x4F54544F : 0x00010000);
    put16(directory, count);
    put16(directory, quint16(power * 16));
    put16(directory, log2);
    put16(directory, quint16(count * 16 - power * 16));
    quint32 offset = 12 + 16 * quint32(count);
    quint32 sum = 0;
    qsizetype headAt = -1;
    // std::map orders the tags bytewise, so uppercase tags come before lowercase ones, the
    // ascending order the table directory needs.
    for (const auto& [tag, data] : tables) {
        const quint32 tableSum = checksum(data);
        sum += tableSum;
        directory.append(tag);
        put32(directory, tableSum);
        put32(directory, offset);
        put32(directory, quint32(data.size()));
        if (tag == "head") headAt = offset;
        // Each table starts on a four-byte boundary; the padding is zeros, so it leaves the sums
        // unchanged.
        offset += quint32((data.size() + 3) / 4 * 4);
    }
    sum += checksum(directory);
    QByteArray file;
    file.reserve(offset);
    file.append(directory);
    for (const auto& [tag, data] : tables) {
        file.append(data);
        while (file.size() % 4) file.append('\0');
    }
    // The adjustment brings the whole file's checksum to the format's fixed value.
    if (headAt >= 0) qToBigEndian<quint32>(0xB1B0AFBA - sum, file.data() + headAt + 8);
    return file;
}

// The copy of raw's face without stand-in codes, named family; empty when
// the face maps none to a shared glyph or cannot be read.
QByteArray copyWithoutStandIns(const QRawFont& raw, const QString& family, bool bold)
{
    CodeMap codes = readCharacterMap(raw.fontTable("cmap"));
    if (codes.empty() || !dropStandIns(codes)) return {};
    std::map<QByteArray, QByteArray> tables;
    for (const char* tag : kCopiedTables) {
        const QByteArray data = raw.fontTable(tag);
        if (!data.isEmpty()) tables[QByteArray(tag)] = data;
    }
    if (!tables.count("head") || !tables.count("maxp")) return {};
    tables["cmap"] = characterMap(codes);
    tables["name"] = nameTable(family, bold);
    return fontFile(std::move(tables));
}

}  // namespace

QFont chineseFace(const QFont& font)
{
    // Cached per font key for the run. An empty name records that no Chinese face was found, and
    // the font then comes back unchanged.
    static QHash<QString, QString> faces;
    const QString key = font.key();
    auto found = faces.find(key);
    if (found == faces.end()) {
        const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
        found = faces.insert(key, raw.isValid() ? raw.familyName() : QString());
    }
    if (found->isEmpty()) return font;
    QFont face = font;
    // The Chinese face becomes the only family, so every character is measured and drawn from it.
    face.setFamilies({*found});
    return face;
}

QFont printingFont(const QFont& font)
{
    // The face that draws the font's Chinese text, and the copy made of it
    // (an empty name: the face needs none).
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    if (!raw.isValid()) return font;
    const bool bold = raw.weight() >= QFont::DemiBold;
    // The key describes the face itself, not the requested font, so different fonts that resolve
    // to one face share one copy.
    const QString key = raw.familyName() + u'\n' + raw.styleName() + u'\n' +
                        QString::number(raw.weight()) + u'\n' +
                        QString::number(int(raw.style()));
    static QHash<QString, QString> copies;
    auto found = copies.find(key);
    if (found == copies.end()) {
        const QString family = QStringLiteral("Tolvane Print ") + raw.familyName();
        const QByteArray file = copyWithoutStandIns(raw, family, bold);
        QString registered;
        if (!file.isEmpty()) {
            // A failed registration gives an id with no families, which leaves registered empty;
            // it is then cached like a face that needed no copy.
            const int id = QFontDatabase::addApplicationFontFromData(file);
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty()) registered = families.front();
        }
        found = copies.insert(key, registered);
    }
    // Without a copy, the Chinese face still comes first, so the screen and the paper measure
    // alike.
    if (found->isEmpty()) return chineseFace(font);
    QFont copy = font;
    copy.setFamilies({*found});
    return copy;
}

}  // namespace tolvane
