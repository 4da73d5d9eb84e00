#include "JetSource.h"

#include "JetFile.h"
#include "JetValues.h"
#include "storage/EngineError.h"

// glib first: mdbtools.h wraps its includes in extern "C", which glib's C++
// parts do not survive.
#include <glib.h>
#include <mdbtools.h>

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>
#include <vector>

namespace tolvane {

namespace {

constexpr int kOffsetMask = 0x1fff;
constexpr int kLongValueHeader = 12;  // length with flags, then where the value lives
constexpr quint32 kLongValueLengthMask = 0x3fffffff;
// Each piece of a long value lies in one row of a page.
constexpr size_t kLongValueChunk = 2 * kJetPageSize;
// The map of the pages in use is row 0 of page 1; a clear bit marks a page
// in use. It is held in the row itself (type 0) or in map pages that the row
// lists (type 1), each covering what its bytes after a 4-byte header hold.
constexpr int kUsageMapPage = 1;
constexpr int kMapPageHeader = 4;

MdbHandle* handleOf(void* p)
{
    return static_cast<MdbHandle*>(p);
}

EngineError damaged(const QString& path, const QString& what)
{
    return {engine_error::kCorrupt,
            QStringLiteral("数据文件“%1”不完整或已损坏（%2），无法读取。").arg(path, what)};
}

EngineError damagedValue(const QString& column)
{
    return {engine_error::kCorrupt, QStringLiteral("字段“%1”的值已损坏，无法读出。").arg(column)};
}

EngineError tablesLocked()
{
    return {engine_error::kInvalidPassword,
            QStringLiteral("此数据文件有数据库密码，未给出正确的密码之前不能读取。")};
}

OldKind kindOf(int type)
{
    switch (type) {
    case MDB_BOOL: return OldKind::YesNo;
    case MDB_BYTE: return OldKind::Byte;
    case MDB_INT: return OldKind::Integer;
    case MDB_LONGINT: return OldKind::LongInteger;
    case MDB_MONEY: return OldKind::Currency;
    case MDB_FLOAT: return OldKind::Single;
    case MDB_DOUBLE: return OldKind::Double;
    case MDB_DATETIME: return OldKind::DateTime;
    case MDB_BINARY: return OldKind::Binary;
    case MDB_TEXT: return OldKind::Text;
    case MDB_OLE: return OldKind::LongBinary;
    case MDB_MEMO: return OldKind::Memo;
    case MDB_REPID: return OldKind::ReplicationId;
    case MDB_NUMERIC: return OldKind::Decimal;
    default: return OldKind::Unsupported;
    }
}

// The fixed size each kind needs in a row; 0 for those of any length.
int fixedSize(OldKind kind)
{
    switch (kind) {
    case OldKind::Byte: return 1;
    case OldKind::Integer: return 2;
    case OldKind::LongInteger:
    case OldKind::Single: return 4;
    case OldKind::Currency:
    case OldKind::Double:
    case OldKind::DateTime: return 8;
    case OldKind::ReplicationId: return 16;
    case OldKind::Decimal: return 17;
    default: return 0;
    }
}

struct GFreeDeleter {
    void operator()(char* p) const { g_free(p); }
};
using GText = std::unique_ptr<char, GFreeDeleter>;

MdbColumn* columnAt(MdbTableDef* def, int i)
{
    return static_cast<MdbColumn*>(g_ptr_array_index(def->columns, i));
}

struct TableDefDeleter {
    void operator()(MdbTableDef* def) const { mdb_free_tabledef(def); }
};
using TableDef = std::unique_ptr<MdbTableDef, TableDefDeleter>;

TableDef readTableDef(MdbCatalogEntry* entry, const QString& path)
{
    TableDef def(mdb_read_table(entry));
    if (!def || !mdb_read_columns(def.get()))
        throw damaged(path, QStringLiteral("表“%1”的定义").arg(QString::fromUtf8(entry->object_name)));
    return def;
}

}  // namespace

struct JetSource::Table {
    MdbCatalogEntry* entry = nullptr;  // owned by the engine's catalogue
    TableDef def;
    QList<OldColumn> columns;
};

void JetSource::MdbHandleDeleter::operator()(void* handle) const
{
    mdb_close(handleOf(handle));
}

class JetRows final : public OldRows {
public:
    JetRows(JetSource& source, MdbCatalogEntry* entry, QList<OldColumn> columns)
        : source_(source),
          mdb_(handleOf(source.mdb_.get())),
          def_(readTableDef(entry, source.path_)),
          columns_(std::move(columns)),
          cursor_(++source.cursor_),
          expected_(def_->num_rows),
          fields_(def_->num_cols),
          fieldOf_(def_->num_cols, -1),
          name_(QString::fromUtf8(entry->object_name))
    {
        mdb_rewind_table(def_.get());
    }

    bool next() override
    {
        if (cursor_ != source_.cursor_) throw objectInvalid();
        if (!mdb_fetch_row(def_.get())) {
            if (read_ < expected_)
                throw damaged(source_.path_, QStringLiteral("表“%1”应有 %2 行，只读出 %3 行")
                                                 .arg(name_)
                                                 .arg(expected_)
                                                 .arg(read_));
            return false;
        }
        ++read_;
        crackCurrentRow();
        return true;
    }

    QVariant value(int column) override
    {
        if (cursor_ != source_.cursor_) throw objectInvalid();
        if (column < 0 || column >= columns_.size() || fieldOf_[column] < 0)
            throw damagedValue(QString::number(column));
        const MdbField& f = fields_[fieldOf_[column]];
        const OldColumn& c = columns_[column];
        if (c.kind == OldKind::YesNo) return !f.is_null;  // the null bit holds the value
        if (f.is_null) return {};
        const int need = fixedSize(c.kind);
        if (f.start < 0 || f.siz < need || f.start + f.siz > kJetPageSize) throw damagedValue(c.name);
        const char* at = reinterpret_cast<const char*>(mdb_->pg_buf) + f.start;
        switch (c.kind) {
        case OldKind::Byte: return int(static_cast<quint8>(at[0]));
        case OldKind::Integer: return int(qFromLittleEndian<qint16>(at));
        case OldKind::LongInteger: return int(qFromLittleEndian<qint32>(at));
        case OldKind::Currency: return double(qFromLittleEndian<qint64>(at)) / 10000.0;
        case OldKind::Single: return double(qFromLittleEndian<float>(at));
        case OldKind::Double: return qFromLittleEndian<double>(at);
        case OldKind::DateTime:
            if (const auto dt = jetDateTime(qFromLittleEndian<double>(at))) return *dt;
            throw EngineError(engine_error::kTypeConversion,
                              QStringLiteral("字段“%1”的日期超出范围。").arg(c.name));
        case OldKind::Binary: return QByteArray(at, f.siz);
        case OldKind::Text: return decodeJetText(at, f.siz);
        case OldKind::LongBinary: return longValue(column, f);
        case OldKind::Memo: {
            const QByteArray bytes = longValue(column, f);
            return decodeJetText(bytes.constData(), bytes.size());
        }
        case OldKind::ReplicationId:
            return QString::fromLatin1(GText(mdb_uuid_to_string(mdb_->pg_buf, f.start)).get());
        case OldKind::Decimal: {
            MdbColumn* col = columnAt(def_.get(), column);
            return QString::fromLatin1(
                GText(mdb_numeric_to_string(mdb_, f.start, col->col_scale, col->col_prec)).get());
        }
        case OldKind::YesNo:
        case OldKind::Unsupported:
            break;
        }
        throw EngineError(engine_error::kTypeConversion,
                          QStringLiteral("字段“%1”的类型本程序不能读取。").arg(c.name));
    }

private:
    // The fetch leaves the row on the page buffer; its pieces are taken
    // again here because the fetch keeps no null flags.
    void crackCurrentRow()
    {
        int start = 0;
        size_t size = 0;
        if (def_->cur_row == 0 || mdb_find_row(mdb_, int(def_->cur_row) - 1, &start, &size) != 0)
            throw damaged(source_.path_, QStringLiteral("表“%1”的行").arg(name_));
        std::fill(fieldOf_.begin(), fieldOf_.end(), -1);
        const int count = mdb_crack_row(def_.get(), start & kOffsetMask, size, fields_.data());
        for (int i = 0; i < count && i < int(fields_.size()); ++i)
            if (fields_[i].colnum >= 0 && fields_[i].colnum < int(fieldOf_.size()))
                fieldOf_[fields_[i].colnum] = i;
    }

    // A memo or long binary value: kept in the row, in one row of another
    // page, or in a chain of them. Read piece by piece and checked against
    // the stored length, so a broken chain is reported, never cut short.
    QByteArray longValue(int column, const MdbField& f)
    {
        if (f.siz < kLongValueHeader) return {};
        MdbColumn* col = columnAt(def_.get(), column);
        char header[kLongValueHeader];
        std::memcpy(header, mdb_->pg_buf + f.start, kLongValueHeader);
        const quint32 length = qFromLittleEndian<quint32>(header) & kLongValueLengthMask;
        QByteArray value;
        value.reserve(length);
        std::vector<char> chunk(kLongValueChunk);
        col->cur_value_start = f.start;
        col->cur_value_len = f.siz;
        col->bind_ptr = chunk.data();
        size_t n = mdb_ole_read(mdb_, col, header, chunk.size());
        while (n > 0 && quint32(value.size()) <= length) {
            value.append(chunk.data(), qsizetype(n));
            n = mdb_ole_read_next(mdb_, col, header);
        }
        col->bind_ptr = nullptr;  // the next fetch must not write into chunk
        if (quint32(value.size()) != length) throw damagedValue(columns_[column].name);
        return value;
    }

    JetSource& source_;
    MdbHandle* mdb_;
    TableDef def_;
    QList<OldColumn> columns_;
    int cursor_;
    qint64 expected_;
    qint64 read_ = 0;
    std::vector<MdbField> fields_;
    std::vector<int> fieldOf_;
    QString name_;
};

JetSource::JetSource(QString path, QString password)
    : path_(std::move(path)), password_(std::move(password)), unlocked_(password_.isEmpty())
{
}

JetSource::~JetSource()
{
    tables_.clear();  // before the handle they were read from
}

std::unique_ptr<JetSource> JetSource::open(const QString& path)
{
    QFile file(path);
    if (!QFileInfo::exists(path)) throw fileNotFound(path);
    if (!file.open(QIODevice::ReadOnly)) throw permissionDenied(path);
    const QByteArray firstPage = file.read(kJetPageSize);
    const qint64 size = file.size();
    file.close();
    if (jetFormatOf(firstPage) != JetFormat::Jet4) throw unrecognizedFormat(path);
    if (firstPage.size() < kJetPageSize || size % kJetPageSize != 0 || size < 3 * kJetPageSize)
        throw damaged(path, QStringLiteral("文件长度不是整页"));

    std::unique_ptr<JetSource> source(new JetSource(path, storedJetPassword(firstPage)));
    source->mdb_.reset(mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
    if (!source->mdb_) throw unrecognizedFormat(path);
    source->requireWholeFile(size / kJetPageSize);
    return source;
}

// The engine reads on past a missing page as if the table ended there (and
// can loop on the garbage), so a file cut short is refused before any table
// is read: no page the file marks as in use may lie beyond its end.
void JetSource::requireWholeFile(qint64 pageCount)
{
    MdbHandle* mdb = handleOf(mdb_.get());
    const QString what = QStringLiteral("页面表");
    if (mdb_read_pg(mdb, kUsageMapPage) != kJetPageSize) throw damaged(path_, what);
    int start = 0;
    size_t size = 0;
    if (mdb_find_row(mdb, 0, &start, &size) != 0 || size < 5) throw damaged(path_, what);
    const QByteArray map(reinterpret_cast<const char*>(mdb->pg_buf) + (start & kOffsetMask),
                         qsizetype(size));
    auto requireFree = [&](const char* bits, qsizetype bytes, qint64 firstPage) {
        for (qint64 bit = 0; bit < bytes * 8; ++bit) {
            const qint64 page = firstPage + bit;
            if (page >= pageCount && !(bits[bit / 8] & (1 << (bit % 8))))
                throw damaged(path_, QStringLiteral("缺少第 %1 页").arg(page));
        }
    };
    const int type = map[0];
    if (type == 0) {
        requireFree(map.constData() + 5, map.size() - 5, qFromLittleEndian<quint32>(map.constData() + 1));
        return;
    }
    if (type != 1) throw damaged(path_, what);
    const qint64 pagesPerMapPage = (kJetPageSize - kMapPageHeader) * 8;
    for (qsizetype at = 1, i = 0; at + 4 <= map.size(); at += 4, ++i) {
        const quint32 mapPage = qFromLittleEndian<quint32>(map.constData() + at);
        if (mapPage == 0) continue;
        if (mapPage >= pageCount || mdb_read_alt_pg(mdb, mapPage) != kJetPageSize)
            throw damaged(path_, QStringLiteral("缺少第 %1 页").arg(mapPage));
        requireFree(reinterpret_cast<const char*>(mdb->alt_pg_buf) + kMapPageHeader,
                    kJetPageSize - kMapPageHeader, i * pagesPerMapPage);
    }
}

bool JetSource::unlock(const QString& password)
{
    if (password_.isEmpty() || password == password_) unlocked_ = true;
    return unlocked_;
}

void JetSource::readCatalogue()
{
    if (!unlocked_) throw tablesLocked();
    if (catalogueRead_) return;
    MdbHandle* mdb = handleOf(mdb_.get());
    if (!mdb_read_catalog(mdb, MDB_TABLE)) throw damaged(path_, QStringLiteral("对象目录"));
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry)) continue;
        auto table = std::make_unique<Table>();
        table->entry = entry;
        table->def = readTableDef(entry, path_);
        for (unsigned c = 0; c < table->def->num_cols; ++c) {
            MdbColumn* col = columnAt(table->def.get(), int(c));
            table->columns << OldColumn{QString::fromUtf8(col->name), kindOf(col->col_type)};
        }
        const QString name = QString::fromUtf8(entry->object_name);
        names_ << name;
        tables_[name] = std::move(table);
    }
    catalogueRead_ = true;
}

JetSource::Table& JetSource::table(const QString& name)
{
    readCatalogue();
    const auto it = tables_.find(name);
    if (it == tables_.end())
        throw EngineError(engine_error::kTableNotFound,
                          QStringLiteral("找不到表“%1”。").arg(name));
    return *it->second;
}

QStringList JetSource::tableNames()
{
    readCatalogue();
    return names_;
}

QList<OldColumn> JetSource::columns(const QString& name)
{
    return table(name).columns;
}

qint64 JetSource::rowCount(const QString& name)
{
    return table(name).def->num_rows;
}

std::unique_ptr<OldRows> JetSource::rows(const QString& name)
{
    Table& t = table(name);
    return std::make_unique<JetRows>(*this, t.entry, t.columns);
}

bool unlockJetSource(JetSource& source, const QString& dataKey,
                     const std::function<std::optional<QString>(bool wrongBefore)>& ask)
{
    if (source.unlock(dataKey)) return true;
    for (bool wrong = false;; wrong = true) {
        const std::optional<QString> password = ask(wrong);
        if (!password) return false;
        if (source.unlock(*password)) return true;
    }
}

}  // namespace tolvane
