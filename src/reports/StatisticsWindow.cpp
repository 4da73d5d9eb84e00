/*
 * Runs the statistics window. count() asks countArchive for the tables of the chosen range,
 * showing progress in the window's bar, then appends the retirement table and keeps the result in
 * tables_, with the range in counted_. The table picked in cboTable goes through showTable into
 * the grid and a freshly made chart. paintReport and exportTables read the table at that same
 * index, so they act on what the operator sees. The first count starts from showEvent. preview,
 * printOut and exportTables do nothing while tables_ is empty.
 */
#include "StatisticsWindow.h"

#include "CountChart.h"
#include "StatisticsOutput.h"
#include "query/ListWindow.h"
#include "session/MainFrame.h"
#include "session/OperationLog.h"
#include "session/Session.h"
#include "statistics/ArchiveCounts.h"
#include "statistics/RetirementDue.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "ui/Dialogs.h"
#include "ui/ListPrintEngine.h"
#include "ui/ModalProgress.h"
#include "ui/ReportError.h"
#include "ui/Twips.h"
#include "ui_StatisticsWindow.h"

#include <QChart>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>

namespace tolvane {

namespace {

const QString kTitle = QStringLiteral("档案统计报表");
const QString kLogEntry = QStringLiteral("统计报表");

// Today comes from the session's clock, not the system's; count() reads it once and hands that
// same day to the counts and to the retirement table.
QDate today()
{
    return session().now().date();
}

}  // namespace

StatisticsWindow::StatisticsWindow(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::StatisticsWindow>())
{
    ui_->setupUi(this);
    scaleDesignedGeometry(this);
    setAttribute(Qt::WA_DeleteOnClose);
    const Ui::StatisticsWindow& u = *ui_;
    const QDate now = today();
    // Both pickers start at the first of the current month, so ticking the range without touching
    // them gives from and to both at this month.
    u.dtpFrom->setDate(QDate(now.year(), now.month(), 1));
    u.dtpTo->setDate(QDate(now.year(), now.month(), 1));
    u.grdCounts->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    u.grdCounts->verticalHeader()->hide();
    u.chtCounts->setRenderHint(QPainter::Antialiasing);
    u.splCounts->setStretchFactor(1, 2);
    u.prgCount->setRange(0, 100);

    // The pickers follow the range box: unticking it disables them, and chosenRange() then ignores
    // them.
    connect(u.chkRange, &QCheckBox::toggled, u.dtpFrom, &QWidget::setEnabled);
    connect(u.chkRange, &QCheckBox::toggled, u.dtpTo, &QWidget::setEnabled);
    connect(u.cmdCount, &QPushButton::clicked, this, &StatisticsWindow::count);
    connect(u.cboTable, &QComboBox::currentIndexChanged, this, &StatisticsWindow::showTable);
    connect(u.cmdDueList, &QPushButton::clicked, this, &StatisticsWindow::showDueList);
    connect(u.cmdPreview, &QPushButton::clicked, this, &StatisticsWindow::preview);
    connect(u.cmdPrint, &QPushButton::clicked, this, &StatisticsWindow::printOut);
    connect(u.cmdExport, &QPushButton::clicked, this, &StatisticsWindow::exportTables);
    connect(u.cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

StatisticsWindow::~StatisticsWindow() = default;

void StatisticsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing starts a count; showing the window again after hiding it keeps the
    // tables as they are.
    if (started_) return;
    started_ = true;
    // Once the window is painted, so the operator sees it fill.
    QTimer::singleShot(0, this, &StatisticsWindow::count);
}

StatisticsRange StatisticsWindow::chosenRange() const
{
    // An unticked box gives a default StatisticsRange, the whole archive.
    if (!ui_->chkRange->isChecked()) return {};
    QDate from = ui_->dtpFrom->date();
    QDate to = ui_->dtpTo->date();
    // Dates picked in the wrong order are swapped, and each is moved to the 1st of its month, so
    // any days within the same two months give the same range.
    if (to < from) std::swap(from, to);
    return {QDate(from.year(), from.month(), 1), QDate(to.year(), to.month(), 1)};
}

QString StatisticsWindow::rangeText() const
{
    // The text of the range last counted, not of the pickers now, so headings, printouts and
    // exports match the tables shown even after the pickers change.
    return counted_.text();
}

QString StatisticsWindow::heading() const
{
    return kTitle + QStringLiteral(" ") + rangeText();
}

void StatisticsWindow::count()
{
    // A call that arrives while a count runs returns at once; counting_ is cleared again once
    // reportingFailure returns.
    if (counting_) return;
    counting_ = true;
    const Ui::StatisticsWindow& u = *ui_;
    reportingFailure(this, [&] {
        Session& s = session();
        if (!s.database) throw objectInvalid();
        ArchiveCountOptions options;
        options.range = chosenRange();
        options.today = today();
        options.topEmployers = u.spnTop->value();
        std::optional<QList<CountTable>> tables;
        {
            // The progress lives only in this block, so the bar is released before the grid and
            // chart are refilled; the callback's result is what countArchive gets back for each
            // step.
            ModalProgress progress(u.prgCount);
            tables = countArchive(*s.database, options, [&](qint64 done, qint64 total) {
                return progress.advance(done, total);
            });
        }
        // No tables means the count was stopped: tables_, counted_ and the list keep the last
        // count, and counted() is still emitted below.
        if (!tables) return;
        // The retirement table always goes last, which lblDue and lblPast below rely on through
        // tables_.last().
        tables->append(retirementTable(*s.database, options.today, u.spnMonths->value()));
        tables_ = *tables;
        counted_ = options.range;
        // The table shown before is kept by index, and the list is refilled with its signals
        // blocked so clear() and addItem() don't call showTable; it runs once at the end. tables_
        // holds at least the retirement table, so the index is never below 0: with 9 tables and 12
        // shown before, 8 is chosen.
        const int shown = std::max(0, u.cboTable->currentIndex());
        QSignalBlocker quiet(u.cboTable);
        u.cboTable->clear();
        for (const CountTable& t : tables_) u.cboTable->addItem(t.title);
        u.cboTable->setCurrentIndex(std::min<int>(shown, int(tables_.size()) - 1));
        showTable(u.cboTable->currentIndex());
        const CountTable& retire = tables_.last();
        // QList::value gives 0 for a missing entry, so a retirement table with fewer than two
        // counts shows 0 people rather than failing.
        u.lblDue->setText(QStringLiteral("个月内：%1 人").arg(retire.counts.value(0)));
        u.lblPast->setText(
            QStringLiteral("已过退休日期未调档：%1 人").arg(retire.counts.value(1)));
    });
    counting_ = false;
    emit counted();
}

void StatisticsWindow::showTable(int index)
{
    const Ui::StatisticsWindow& u = *ui_;
    if (index < 0 || index >= tables_.size()) return;
    const CountTable& t = tables_[index];
    // Every shape but Figures gets a 合计 row and shares; a Figures table shows its counts with an
    // empty share column.
    const bool summed = t.shape != CountTable::Shape::Figures;
    const qint64 total = summed ? t.total() : 0;
    u.grdCounts->setRowCount(int(t.labels.size()) + (summed ? 1 : 0));
    const auto put = [&](int row, const QString& label, qint64 count, bool withShare) {
        u.grdCounts->setItem(row, 0, new QTableWidgetItem(label));
        auto* number = new QTableWidgetItem;
        number->setData(Qt::DisplayRole, count);
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        u.grdCounts->setItem(row, 1, number);
        // The share is count over the table's total to one decimal: 3 of 12 shows 25.0%. It stays
        // empty for the 合计 row and whenever the total is 0.
        auto* share = new QTableWidgetItem(
            withShare && total > 0
                ? QString::number(100.0 * double(count) / double(total), 'f', 1) + u'%'
                : QString());
        share->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        u.grdCounts->setItem(row, 2, share);
    };
    for (int i = 0; i < t.labels.size(); ++i) put(i, t.labels[i], t.counts[i], true);
    if (summed) put(int(t.labels.size()), QStringLiteral("合计"), total, false);
    // setChart() releases the view's ownership of the previous chart without deleting it, so the
    // old one is deleted here, after the new one is in place.
    QChart* old = u.chtCounts->chart();
    u.chtCounts->setChart(makeCountChart(t));
    delete old;
}

void StatisticsWindow::showDueList()
{
    reportingFailure(this, [&] {
        Session& s = session();
        if (!s.database) throw objectInvalid();
        const int months = ui_->spnMonths->value();
        auto rs = Recordset::open(
            *s.database, dueForRetirementStatement(RetirementWindow::from(today(), months)),
            Recordset::Type::Snapshot);
        ListWindow* list = ListWindow::instance();
        list->setTitle(QStringLiteral("%1个月内到退休日期人员").arg(months));
        list->fill(true, std::move(rs));
        if (QMdiSubWindow* sub = list->subWindow()) {
            const bool first = !sub->isVisible();
            if (MainFrame* frame = s.mainFrame) frame->showChild(list);
            if (first) sub->showMaximized();
        }
    });
}

void StatisticsWindow::paintReport(QPrinter& printer)
{
    const int index = ui_->cboTable->currentIndex();
    if (index < 0 || index >= tables_.size()) return;
    QPainter painter(&printer);
    // The paint rectangle is moved to the origin because the painter on a printer starts at the
    // top left of the paintable area; page then spans only the printable width and height.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution()).translated(
        -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    // The chart is drawn again at print size, without the window's scroll.
    std::unique_ptr<QChart> chart(makeCountChart(tables_[index]));
    // The chart is drawn from within a local scene and taken out again before the scene is
    // destroyed, because a scene deletes the items it still holds while the chart belongs to the
    // unique_ptr.
    QGraphicsScene scene;
    scene.addItem(chart.get());
    // Full page width and half its height; paintCountPage places the table and the chart on the
    // page.
    chart->resize(page.width(), page.height() / 2);
    paintCountPage(painter, page, tables_[index], kTitle, rangeText(), chart.get());
    scene.removeItem(chart.get());
}

void StatisticsWindow::preview()
{
    if (tables_.isEmpty()) return;
    reportingFailure(this, [&] {
        MainFrame* frame = session().mainFrame;
        QPrinter own(QPrinter::HighResolution);
        // The main frame's printer is used when there is one, so its settings apply; otherwise a
        // high-resolution printer made just for this call.
        QPrinter& printer = frame ? frame->printer() : own;
        PrinterStateGuard keep(printer);
        QPrintPreviewDialog dialog(&printer, this);
        dialog.setWindowTitle(kTitle);
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
                [this](QPrinter* p) { paintReport(*p); });
        // Only a preview closed with Accepted writes the log entry.
        if (dialog.exec() == QDialog::Accepted) writeLog(kLogEntry, true);
    });
}

void StatisticsWindow::printOut()
{
    if (tables_.isEmpty()) return;
    reportingFailure(this, [&] {
        MainFrame* frame = session().mainFrame;
        QPrinter own(QPrinter::HighResolution);
        QPrinter& printer = frame ? frame->printer() : own;
        // Without a usable printer a warning is shown, and nothing is painted or logged.
        if (!printerAvailable(printer)) {
            dialogs().message(QStringLiteral("没有可用的打印机。"), Dialogs::Icon::Warning, {},
                              this);
            return;
        }
        PrinterStateGuard keep(printer);
        paintReport(printer);
        writeLog(kLogEntry, true);
    });
}

void StatisticsWindow::exportTables()
{
    if (tables_.isEmpty()) return;
    reportingFailure(this, [&] {
        Dialogs::FileRequest request;
        request.caption = QStringLiteral("导出统计报表");
        request.fileName = kTitle + QStringLiteral(".xlsx");
        request.filters = {QStringLiteral("Excel 工作簿 (*.xlsx)"),
                           QStringLiteral("CSV 文件 (*.csv)")};
        const auto choice = dialogs().saveFileAs(request, this);
        if (!choice) return;
        QString path = choice->path;
        // CSV is chosen by the filter or by a .csv name, so a name ending in .csv under the Excel
        // filter still writes CSV; any other suffix is kept and written as XLSX.
        const bool csv = choice->filter.contains(QStringLiteral("csv")) ||
                         path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
        // A name with no suffix gets the chosen format's: 报表 under the Excel filter becomes
        // 报表.xlsx.
        if (QFileInfo(path).suffix().isEmpty())
            path += csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
        // tables_ is not empty here, so 0 is a valid fallback when nothing is selected; the XLSX
        // chart sheet takes the table shown.
        const int index = std::max(0, ui_->cboTable->currentIndex());
        const QString failure = csv ? writeStatisticsCsv(path, tables_, heading())
                                    : writeStatisticsXlsx(path, tables_, tables_[index], heading());
        // The writers return an empty text on success; on failure the path and reason are shown
        // and nothing is logged.
        if (!failure.isEmpty()) {
            dialogs().message(QStringLiteral("不能写入文件“%1”：%2").arg(path, failure),
                              Dialogs::Icon::Critical, {}, this);
            return;
        }
        writeLog(kLogEntry, true);
    });
}

}  // namespace tolvane
