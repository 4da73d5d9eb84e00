#include "ListExport.h"

#include "Dialogs.h"

#include <xlsxwriter.h>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tolvane {

namespace {

struct FormatInfo {
    ExportFormat format;
    const char* filter;
    const char* suffix;
};

constexpr FormatInfo kFormats[] = {
    {ExportFormat::Xlsx, "Excel 工作簿 (*.xlsx)", "xlsx"},
    {ExportFormat::Csv, "CSV 文件，逗号分隔 (*.csv)", "csv"},
    {ExportFormat::Html, "网页文件 (*.html *.htm)", "html"},
};

const FormatInfo& infoOf(ExportFormat format)
{
    for (const FormatInfo& f : kFormats)
        if (f.format == format) return f;
    return kFormats[0];
}

QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool writeUtf8(QIODevice& out, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return out.write(bytes) == bytes.size();
}

bool writeCsvLine(QIODevice& out, const QStringList& fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& f : fields) quoted.append(csvField(f));
    return writeUtf8(out, quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n"));
}

// A name that every file system takes: no path separators or reserved marks.
QString fileNameFrom(const QString& title)
{
    QString name = title.trimmed();
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char('_');
    }
    while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("列表") : name;
}

// Sheet names: at most 31 characters, none of []:*?/\ .
QString sheetNameFrom(const QString& title)
{
    QString name = title.trimmed();
    for (QChar& c : name) {
        if (c.unicode() < 0x20 || QStringLiteral("[]:*?/\\").contains(c)) c = QLatin1Char('_');
    }
    name = name.left(31);
    if (name.startsWith(QLatin1Char('\''))) name[0] = QLatin1Char('_');
    if (name.endsWith(QLatin1Char('\''))) name[name.size() - 1] = QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("列表") : name;
}

// The longest text a spreadsheet cell holds.
constexpr int kCellTextMax = 32767;

QString xlsxError(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

// Spreadsheet column widths in characters, from the texts (a Chinese
// character counts twice).
double columnWidthOf(const ListTable& table, int column)
{
    auto width = [](const QString& s) {
        int w = 0;
        for (QChar c : s) w += c.unicode() >= 0x2e80 ? 2 : 1;
        return w;
    };
    int w = width(table.headers[column]);
    for (const QStringList& row : table.rows) w = std::max(w, width(row[column]));
    return std::clamp(w + 2, 6, 60);
}

QString writeXlsx(const QString& path, const ListTable& table, const QString& title)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(file.constData());
    if (!book) return QStringLiteral("无法创建文件。");
    const QByteArray sheetName = sheetNameFrom(title).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    const QByteArray titleBytes = title.toUtf8();
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>(titleBytes.constData());
    workbook_set_properties(book, &properties);

    lxw_error failed = LXW_NO_ERROR;
    auto put = [&](int row, int column, const QString& text, lxw_format* format) {
        if (failed != LXW_NO_ERROR || text.isEmpty()) return;
        // Every cell is text: numbers like identity card numbers keep all
        // their digits and nothing is ever read as a formula.
        // A line break in a cell is a line feed alone.
        QString cell = text.left(kCellTextMax);
        cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        const QByteArray bytes = cell.toUtf8();
        failed = worksheet_write_string(sheet, row, static_cast<lxw_col_t>(column),
                                        bytes.constData(), format);
    };
    for (int c = 0; c < table.columnCount(); ++c) {
        put(0, c, table.headers[c], bold);
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             columnWidthOf(table, c), nullptr);
    }
    for (int r = 0; r < table.rows.size(); ++r) {
        for (int c = 0; c < table.columnCount(); ++c) put(r + 1, c, table.rows[r][c], nullptr);
    }
    if (table.columnCount() > 0) worksheet_freeze_panes(sheet, 1, 0);
    const lxw_error closed = workbook_close(book);
    if (failed != LXW_NO_ERROR) return xlsxError(failed);
    if (closed != LXW_NO_ERROR) return xlsxError(closed);
    return {};
}

}  // namespace

bool writeCsv(QIODevice& out, const ListTable& table)
{
    if (!writeUtf8(out, QStringLiteral("\uFEFF"))) return false;
    if (!writeCsvLine(out, table.headers)) return false;
    for (const QStringList& row : table.rows)
        if (!writeCsvLine(out, row)) return false;
    return true;
}

bool writeHtml(QIODevice& out, const ListTable& table, const QString& title)
{
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>%1</title>\n"
                       "<style>table{border-collapse:collapse}th,td{border:1px solid #999;"
                       "padding:2px 6px}th{background:#e8e8e8}</style>\n</head><body>\n"
                       "<h1>%1</h1>\n<table>\n<tr>")
                       .arg(title.toHtmlEscaped());
    for (const QString& h : table.headers)
        html += QStringLiteral("<th>%1</th>").arg(h.toHtmlEscaped());
    html += QStringLiteral("</tr>\n");
    if (!writeUtf8(out, html)) return false;
    for (const QStringList& row : table.rows) {
        QString line = QStringLiteral("<tr>");
        for (const QString& cell : row)
            line += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
        line += QStringLiteral("</tr>\n");
        if (!writeUtf8(out, line)) return false;
    }
    return writeUtf8(out, QStringLiteral("</table>\n</body></html>\n"));
}

std::optional<ExportFormat> formatOfFileName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx")) return ExportFormat::Xlsx;
    if (suffix == QLatin1String("csv")) return ExportFormat::Csv;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return ExportFormat::Html;
    return std::nullopt;
}

QString writeListFile(const QString& path, ExportFormat format, const ListTable& table,
                      const QString& title)
{
    if (format == ExportFormat::Xlsx) {
        // The library writes the file itself: into a fresh file beside the
        // target first, which replaces the target only when it is whole.
        QTemporaryFile temporary(QFileInfo(path).absolutePath() +
                                 QStringLiteral("/.export-XXXXXX"));
        if (!temporary.open()) return temporary.errorString();
        temporary.close();
        temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ReadGroup | QFileDevice::ReadOther);
        const QString written = writeXlsx(temporary.fileName(), table, title);
        if (!written.isEmpty()) return written;
        if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                        QFile::encodeName(path).constData()) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
        temporary.setAutoRemove(false);
        return {};
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return out.errorString();
    const bool ok =
        format == ExportFormat::Csv ? writeCsv(out, table) : writeHtml(out, table, title);
    if (!ok) {
        const QString reason = out.errorString();
        out.cancelWriting();
        return reason;
    }
    if (!out.commit()) return out.errorString();
    return {};
}

bool ListExportEngine::run(int format, const QString& folder, const QString& title, QWidget* owner)
{
    if (!list_) return false;
    const ListTable table = tableFromView(list_);
    const auto first = static_cast<ExportFormat>(std::clamp(format, 0, 2));

    Dialogs::FileRequest request;
    request.caption = QStringLiteral("导出到文件");
    request.fileName = QDir(folder).filePath(fileNameFrom(title) + QLatin1Char('.') +
                                             QString::fromUtf8(infoOf(first).suffix));
    request.filters.append(QString::fromUtf8(infoOf(first).filter));
    for (const FormatInfo& f : kFormats)
        if (f.format != first) request.filters.append(QString::fromUtf8(f.filter));
    const auto chosen = dialogs().saveFileAs(request, owner);
    if (!chosen || chosen->path.isEmpty()) return false;

    // The extension decides; a name without a known one gets the chosen type's.
    QString path = chosen->path;
    ExportFormat kind = first;
    if (const auto byName = formatOfFileName(path)) {
        kind = *byName;
    } else {
        for (const FormatInfo& f : kFormats)
            if (QString::fromUtf8(f.filter) == chosen->filter) kind = f.format;
        path += QLatin1Char('.') + QString::fromUtf8(infoOf(kind).suffix);
    }
    const QString failure = writeListFile(path, kind, table, title);
    if (failure.isEmpty()) return true;
    dialogs().message(QStringLiteral("无法写入文件“%1”，列表没有导出!\n%2")
                          .arg(QDir::toNativeSeparators(path), failure),
                      Dialogs::Icon::Warning, {}, owner);
    return false;
}

}  // namespace tolvane
