/*
 * Writes a list to an xlsx, CSV or HTML file and runs the export dialog for a shown list. The rows
 * come one at a time from a ListRows source. eachRow drives the CSV and HTML writers, and
 * XlsxWriter first takes up to 1000 rows to size its columns and then streams the rest. Progress
 * goes to a callback every 500 rows, and that callback can stop the export. writeListFile never
 * writes into the target in place: CSV and HTML go through a QSaveFile, and xlsx goes to a
 * temporary file beside the target that is renamed over it only after a complete write.
 * ListExportEngine::run builds the rows, asks for a path and type, writes the file and reports any
 * failure.
 */
#include "ListExport.h"

#include "Dialogs.h"
#include "ModalProgress.h"

#include <xlsxwriter.h>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tolvane {

namespace {

// An export this long shows its progress in a window with a stop button;
// a shorter one shows the wait pointer.
constexpr qint64 kRowsWorthAWindow = 2000;

// Links a format to its dialog filter text and its file suffix. run matches the filter the dialog
// returns against these texts.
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

// A format that is not in the table gets the first entry, xlsx.
const FormatInfo& infoOf(ExportFormat format)
{
    for (const FormatInfo& f : kFormats)
        if (f.format == format) return f;
    return kFormats[0];
}

// A field is quoted only when it holds a comma, a quote or a line break, and inner quotes are
// doubled: a"b becomes "a""b".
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
    // True only when every byte was written; a short write counts as a failure.
    return out.write(bytes) == bytes.size();
}

bool writeCsvLine(QIODevice& out, const QStringList& fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& f : fields) quoted.append(csvField(f));
    // Each record ends with CR LF.
    return writeUtf8(out, quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n"));
}

// Rows between two reports of progress.
constexpr qint64 kRowsPerReport = 500;

// Walks the rows still to come, reporting progress (done counts from
// done); false when step failed or progress stopped (stopped says which).
bool eachRow(ListRows& rows, const ExportProgress& progress, bool* stopped,
             const std::function<bool(const QStringList&)>& step, qint64 done = 0)
{
    QStringList row;
    // A row source without a next function gives no rows.
    while (rows.next && rows.next(row)) {
        while (row.size() < rows.headers.size()) row.append(QString());
        if (!step(row)) return false;
        // With done starting at 1000, the next report comes at 1500 and then every 500 rows. A
        // false from progress means the user stopped, which *stopped records.
        if (++done % kRowsPerReport == 0 && progress && !progress(done, rows.count)) {
            if (stopped) *stopped = true;
            return false;
        }
    }
    // A final report of count out of count marks the end, whatever the last multiple of 500 was.
    if (progress) progress(rows.count, rows.count);
    return true;
}

bool writeCsvRows(QIODevice& out, ListRows& rows, const ExportProgress& progress, bool* stopped)
{
    // A UTF-8 byte order mark comes first, ahead of the header line.
    if (!writeUtf8(out, QStringLiteral("\uFEFF"))) return false;
    if (!writeCsvLine(out, rows.headers)) return false;
    return eachRow(rows, progress, stopped,
                   [&](const QStringList& row) { return writeCsvLine(out, row); });
}

bool writeHtmlRows(QIODevice& out, ListRows& rows, const QString& title,
                   const ExportProgress& progress, bool* stopped)
{
    // The title, headers and cells are all HTML-escaped before they go into the page.
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>%1</title>\n"
                       "<style>table{border-collapse:collapse}th,td{border:1px solid #999;"
                       "padding:2px 6px}th{background:#e8e8e8}</style>\n</head><body>\n"
                       "<h1>%1</h1>\n<table>\n<tr>")
                       .arg(title.toHtmlEscaped());
    for (const QString& h : rows.headers)
        html += QStringLiteral("<th>%1</th>").arg(h.toHtmlEscaped());
    html += QStringLiteral("</tr>\n");
    if (!writeUtf8(out, html)) return false;
    const bool all = eachRow(rows, progress, stopped, [&](const QStringList& row) {
        QString line = QStringLiteral("<tr>");
        for (const QString& cell : row)
            line += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
        line += QStringLiteral("</tr>\n");
        return writeUtf8(out, line);
    });
    // The closing tags are written only after every row was written.
    return all && writeUtf8(out, QStringLiteral("</table>\n</body></html>\n"));
}

// A name that every file system takes: no path separators or reserved marks.
QString fileNameFrom(const QString& title)
{
    QString name = title.trimmed();
    for (QChar& c : name) {
        // Control characters and path or reserved marks become underscores. Leading dots are then
        // dropped, so "../x" becomes ".._x" and then "_x".
        if (c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char('_');
    }
    while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);
    // A title that is empty, or all dots, gives the fallback name.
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
    // An apostrophe at either end of the 31-character name becomes an underscore.
    if (name.startsWith(QLatin1Char('\''))) name[0] = QLatin1Char('_');
    if (name.endsWith(QLatin1Char('\''))) name[name.size() - 1] = QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("列表") : name;
}

// The longest text a spreadsheet cell holds.
constexpr int kCellTextMax = 32767;
// The rows whose texts give the workbook's column widths.
constexpr int kRowsMeasured = 1000;

QString xlsxError(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

// A text's width in characters, a Chinese character counting twice.
int textWidth(const QString& s)
{
    int w = 0;
    // Characters at or above U+2E80 count as two; for example, two such characters plus three
    // ASCII letters give 7.
    for (QChar c : s) w += c.unicode() >= 0x2e80 ? 2 : 1;
    return w;
}

// A number as the lists write it: digits with an optional point and sign.
std::optional<double> numberOf(const QString& text)
{
    bool ok = false;
    // The C locale means '.' is the decimal point whatever the system's language.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return value;
}

// A date as the lists write it: yyyy-MM-dd or the system's short date,
// either with an optional time of day.
std::optional<QDateTime> dateOf(const QString& text)
{
    auto dayOf = [](const QString& day) {
        const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
        return date.isValid() ? date : QLocale().toDate(day, QLocale::ShortFormat);
    };
    const QString t = text.trimmed();
    // A bare date gives midnight, which put() writes with the date-only format.
    if (const QDate date = dayOf(t); date.isValid()) return QDateTime(date, QTime(0, 0));
    // A time of day follows the date after its last space.
    const qsizetype space = t.lastIndexOf(u' ');
    if (space < 0) return std::nullopt;
    const QDate date = dayOf(t.left(space));
    QTime at = QTime::fromString(t.mid(space + 1), QStringLiteral("HH:mm:ss"));
    // Hours without a leading zero are tried second.
    if (!at.isValid()) at = QTime::fromString(t.mid(space + 1), QStringLiteral("H:mm:ss"));
    if (!date.isValid() || !at.isValid()) return std::nullopt;
    return QDateTime(date, at);
}

// A workbook of one sheet named after the title, written row by row, so a
// list of any length takes little memory.
class XlsxWriter {
public:
    // If the workbook cannot be created, book_ stays null and opened() is false; the destructor
    // closes only a workbook that exists.
    XlsxWriter(const QString& path, const QString& title)
    {
        const QByteArray file = QFile::encodeName(path);
        lxw_workbook_options options{};
        // Constant-memory mode flushes each row as the next one starts, so rows must be written in
        // order, top to bottom, as this class does.
        options.constant_memory = LXW_TRUE;
        book_ = workbook_new_opt(file.constData(), &options);
        if (!book_) return;
        const QByteArray sheetName = sheetNameFrom(title).toUtf8();
        sheet_ = workbook_add_worksheet(book_, sheetName.constData());
        bold_ = workbook_add_format(book_);
        format_set_bold(bold_);
        day_ = workbook_add_format(book_);
        format_set_num_format(day_, "yyyy-mm-dd");
        moment_ = workbook_add_format(book_);
        format_set_num_format(moment_, "yyyy-mm-dd hh:mm:ss");
        // Held in a member, so the bytes that properties.title points to stay alive past this
        // constructor.
        titleBytes_ = title.toUtf8();
        lxw_doc_properties properties{};
        properties.title = titleBytes_.data();
        workbook_set_properties(book_, &properties);
    }
    ~XlsxWriter()
    {
        if (book_) workbook_close(book_);
    }
    bool opened() const { return book_ && sheet_; }
    // Empty while every cell write has succeeded.
    QString failure() const { return failed_ == LXW_NO_ERROR ? QString() : xlsxError(failed_); }

    // Each width is the widest of the header and the sampled cells, plus 2, kept between 6 and 60.
    // For example, a 4-wide header gives 6, and a 100-wide cell gives 60.
    void setWidths(const QStringList& headers, const QList<QStringList>& sample)
    {
        for (int c = 0; c < headers.size(); ++c) {
            int w = textWidth(headers[c]);
            for (const QStringList& row : sample) w = std::max(w, textWidth(row.value(c)));
            worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 std::clamp(w + 2, 6, 60), nullptr);
        }
        // Freezes the top row so the headers stay in view while scrolling.
        if (!headers.isEmpty()) worksheet_freeze_panes(sheet_, 1, 0);
    }

    bool writeRow(const QStringList& texts, const QList<CellKind>& kinds, lxw_format* format)
    {
        // The first failed cell ends the row, and the writer keeps that error.
        for (int c = 0; c < texts.size() && failed_ == LXW_NO_ERROR; ++c)
            put(c, texts[c], c < kinds.size() ? kinds[c] : CellKind::Text, format);
        ++row_;
        return failed_ == LXW_NO_ERROR;
    }
    // Headers get no kinds, so they are always written as bold text.
    bool writeHeaders(const QStringList& headers) { return writeRow(headers, {}, bold_); }

    QString close()
    {
        // The workbook is closed once here and book_ is set to null, so the destructor does not
        // close it again. A cell error earlier takes precedence over the close result.
        const lxw_error closed = workbook_close(book_);
        book_ = nullptr;
        if (failed_ != LXW_NO_ERROR) return xlsxError(failed_);
        if (closed != LXW_NO_ERROR) return xlsxError(closed);
        return {};
    }

private:
    void put(int column, const QString& text, CellKind kind, lxw_format* format)
    {
        // An empty text leaves the cell blank.
        if (text.isEmpty()) return;
        const auto col = static_cast<lxw_col_t>(column);
        // A number or date column whose text does not parse drops through and is written as plain
        // text.
        if (kind == CellKind::Number) {
            if (const auto value = numberOf(text)) {
                failed_ = worksheet_write_number(sheet_, row_, col, *value, format);
                return;
            }
        } else if (kind == CellKind::Date) {
            if (const auto value = dateOf(text)) {
                lxw_datetime when{value->date().year(),   value->date().month(),
                                  value->date().day(),    value->time().hour(),
                                  value->time().minute(), double(value->time().second())};
                failed_ = worksheet_write_datetime(sheet_, row_, col, &when,
                                                   value->time() == QTime(0, 0) ? day_ : moment_);
                return;
            }
        }
        // A line break in a cell is a line feed alone.
        QString cell = text.left(kCellTextMax);
        cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        const QByteArray bytes = cell.toUtf8();
        failed_ = worksheet_write_string(sheet_, row_, col, bytes.constData(), format);
    }

    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* bold_ = nullptr;
    lxw_format* day_ = nullptr;
    lxw_format* moment_ = nullptr;
    QByteArray titleBytes_;
    lxw_row_t row_ = 0;
    lxw_error failed_ = LXW_NO_ERROR;
};

QString writeXlsx(const QString& path, ListRows& rows, const QString& title,
                  const ExportProgress& progress, bool* stopped)
{
    XlsxWriter book(path, title);
    if (!book.opened()) return QStringLiteral("无法创建文件。");
    // The first rows give the column widths; they are written after them.
    QList<QStringList> sample;
    QStringList row;
    bool more = true;
    // Stops after 1000 rows or at the end of the rows; more becomes false only when the source ran
    // dry before 1000.
    while (sample.size() < kRowsMeasured && (more = rows.next && rows.next(row)))
        sample.append(row);
    book.setWidths(rows.headers, sample);
    if (!book.writeHeaders(rows.headers)) return book.close();
    for (const QStringList& r : sample)
        if (!book.writeRow(r, rows.kinds, nullptr)) return book.close();
    // Counting starts from the sample's size, so the progress matches the rows already written.
    if (more) {
        const bool all = eachRow(
            rows, progress, stopped,
            [&](const QStringList& r) { return book.writeRow(r, rows.kinds, nullptr); },
            sample.size());
        if (!all) {
            const QString failure = book.close();
            // An empty failure after a stop still returns a message, so the caller never takes a
            // stopped export for a finished one.
            return failure.isEmpty() ? QStringLiteral("导出已停止。") : failure;
        }
    } else if (progress) {
        // All rows fit in the sample, so the single final report is sent here.
        progress(rows.count, rows.count);
    }
    return book.close();
}

}  // namespace

bool writeCsv(QIODevice& out, const ListTable& table)
{
    ListRows rows = rowsOf(table);
    return writeCsvRows(out, rows, {}, nullptr);
}

bool writeHtml(QIODevice& out, const ListTable& table, const QString& title)
{
    ListRows rows = rowsOf(table);
    return writeHtmlRows(out, rows, title, {}, nullptr);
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
    ListRows rows = rowsOf(table);
    return writeListFile(path, format, rows, title, {}, nullptr);
}

QString writeListFile(const QString& path, ExportFormat format, ListRows& rows,
                      const QString& title, const ExportProgress& progress, bool* stopped)
{
    // Reset first, so a true here always comes from this export.
    if (stopped) *stopped = false;
    if (format == ExportFormat::Xlsx) {
        // The library writes the file itself: into a fresh file beside the
        // target first, which replaces the target only when it is whole.
        QTemporaryFile temporary(QFileInfo(path).absolutePath() +
                                 QStringLiteral("/.export-XXXXXX"));
        // The file is opened to create it under a unique name and then closed, so the library can
        // write to it by name.
        if (!temporary.open()) return temporary.errorString();
        temporary.close();
        // Sets owner read and write and read for everyone else, in place of the temporary file's
        // owner-only mode.
        temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ReadGroup | QFileDevice::ReadOther);
        const QString written = writeXlsx(temporary.fileName(), rows, title, progress, stopped);
        // On failure, the QTemporaryFile deletes the partial file when it goes out of scope.
        if (!written.isEmpty()) return written;
        if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                        QFile::encodeName(path).constData()) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
        // After the rename the temporary name no longer exists, so auto-remove is turned off.
        temporary.setAutoRemove(false);
        return {};
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return out.errorString();
    const bool ok = format == ExportFormat::Csv
                        ? writeCsvRows(out, rows, progress, stopped)
                        : writeHtmlRows(out, rows, title, progress, stopped);
    if (!ok) {
        const QString reason =
            stopped && *stopped ? QStringLiteral("导出已停止。") : out.errorString();
        // The target is left as it was before the export.
        out.cancelWriting();
        return reason;
    }
    if (!out.commit()) return out.errorString();
    return {};
}

bool ListExportEngine::run(int format, const QString& folder, const QString& title, QWidget* owner)
{
    // With no list attached there is nothing to export.
    if (!list_) return false;
    // A list that shows a page of a longer one gives the whole; any other
    // list is written as it shows itself.
    auto* paged = dynamic_cast<PagedList*>(list_.data());
    ListTable shown;
    ListRows rows;
    if (paged) {
        rows = paged->wholeList();
    } else {
        shown = tableFromView(list_);
        rows = rowsOf(shown);
    }
    // The format number is clamped to 0..2 before the cast; that type comes first in the dialog's
    // filters and gives the suggested name's suffix.
    const auto first = static_cast<ExportFormat>(std::clamp(format, 0, 2));

    Dialogs::FileRequest request;
    request.caption = paged ? QStringLiteral("导出到文件（全部 %1 行）").arg(rows.count)
                            : QStringLiteral("导出到文件");
    request.fileName = QDir(folder).filePath(fileNameFrom(title) + QLatin1Char('.') +
                                             QString::fromUtf8(infoOf(first).suffix));
    request.filters.append(QString::fromUtf8(infoOf(first).filter));
    for (const FormatInfo& f : kFormats)
        if (f.format != first) request.filters.append(QString::fromUtf8(f.filter));
    const auto chosen = dialogs().saveFileAs(request, owner);
    // Cancelling the dialog, or an empty path, ends the export with false and without a message.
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
    bool stopped = false;
    QString failure;
    {
        // 2000 or more rows get a progress window with a stop button; fewer get the step form. The
        // inner block destroys it before any message is shown.
        const std::unique_ptr<ModalProgress> progress =
            rows.count >= kRowsWorthAWindow
                ? std::make_unique<ModalProgress>(
                      owner, QStringLiteral("ExportProgress"),
                      QStringLiteral("正在导出，共 %1 行…").arg(rows.count), QStringLiteral("停止"))
                : std::make_unique<ModalProgress>(ModalProgress::Step());
        failure = writeListFile(
            path, kind, rows, title,
            [&](qint64 done, qint64 total) { return progress->advance(done, total); }, &stopped);
    }
    if (failure.isEmpty()) return true;
    // A stop is the operator's own: nothing was written, and nothing to say.
    if (stopped) return false;
    dialogs().message(QStringLiteral("无法写入文件“%1”，列表没有导出!\n%2")
                          .arg(QDir::toNativeSeparators(path), failure),
                      Dialogs::Icon::Warning, {}, owner);
    return false;
}

}  // namespace tolvane
