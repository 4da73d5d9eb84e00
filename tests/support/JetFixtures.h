#pragma once

#include "convert/OldDataSource.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

namespace tolvane::test {

// The Access-written files the reader is tried on live in the shared
// fixtures folder, never in the project; a test target that uses them
// defines TOLVANE_JET_FIXTURES (tests/convert/CMakeLists.txt).
inline QString jetFixture(const QString& name)
{
    return QStringLiteral(TOLVANE_JET_FIXTURES "/") + name;
}

inline bool jetFixturesPresent()
{
    return QFileInfo::exists(jetFixture(QStringLiteral("types-2000.mdb")));
}

#define REQUIRE_JET_FIXTURES()                                                          \
    do {                                                                                \
        if (!::tolvane::test::jetFixturesPresent())                                     \
            GTEST_SKIP() << "Access test files not found in " TOLVANE_JET_FIXTURES      \
                            " (set TOLVANE_FIXTURES); reader tests on real files skipped"; \
    } while (0)

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool saveBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An office's data file made from an Access-written one: its table Table1
// (ID, Data) renamed dangan (编号, 家庭住址) in place, the names having the
// same length, so a real Jet file carries archive rows 1 "One", 2 "Two", 3
// "Three". Written to target; false when the fixture is not of that shape.
inline bool makeOfficeFile(const QString& fixture, const QString& target)
{
    QByteArray bytes = fileBytes(fixture);
    auto utf16 = [](const QString& s) {
        return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    };
    const QByteArray table = utf16(QStringLiteral("Table1"));
    if (!bytes.contains(table)) return false;
    bytes.replace(table, utf16(QStringLiteral("dangan")));
    const QByteArray id = QByteArray("\x04\x00", 2) + utf16(QStringLiteral("ID"));
    const QByteArray data = QByteArray("\x08\x00", 2) + utf16(QStringLiteral("Data"));
    bool renamed = false;
    for (qsizetype page = 0; page + 4096 <= bytes.size(); page += 4096) {
        QByteArray p = bytes.mid(page, 4096);
        if (p[0] != 2 || !p.contains(id) || !p.contains(data)) continue;  // a table definition
        p.replace(id, QByteArray("\x04\x00", 2) + utf16(QStringLiteral("编号")));
        p.replace(data, QByteArray("\x08\x00", 2) + utf16(QStringLiteral("家庭住址")));
        bytes.replace(page, 4096, p);
        renamed = true;
    }
    return renamed && saveBytes(target, bytes);
}

inline QList<QVariantList> readAll(OldDataSource& source, const QString& table)
{
    QList<QVariantList> rows;
    auto cursor = source.rows(table);
    const int columns = int(source.columns(table).size());
    while (cursor->next()) {
        QVariantList row;
        for (int c = 0; c < columns; ++c) row << cursor->value(c);
        rows << row;
    }
    return rows;
}

}  // namespace tolvane::test
