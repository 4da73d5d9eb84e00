/*
 * Runs a conversion inside its own window. The constructor only fills the labels; the first
 * showEvent schedules run, which converts while the bar and step label follow each table. run then
 * writes the report into the text box and enables 确定. running_ makes reject and closeEvent refuse
 * while run is under way, so the window cannot go away before report_ is final.
 */
#include "ConversionWindow.h"

#include "ui/ModalProgress.h"
#include "ui/ReportError.h"
#include "ui/Twips.h"
#include "ui_ConversionWindow.h"

#include <QCloseEvent>
#include <QTimer>

namespace tolvane {

ConversionWindow::ConversionWindow(OldDataSource& source, const QString& oldPath,
                                   ConversionTarget target, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::ConversionWindow>()),
      source_(source),
      target_(std::move(target))
{
    ui_->setupUi(this);
    scaleDesignedGeometry(this);
    ui_->lblOld->setText(QStringLiteral("旧数据文件：") + oldPath);
    ui_->lblNew->setText(QStringLiteral("新数据文件：") + target_.path);
    connect(ui_->cmdOk, &QPushButton::clicked, this, &QDialog::accept);
}

ConversionWindow::~ConversionWindow() = default;

void ConversionWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // started_ stops a second show, after the window was hidden, from converting again.
    if (started_) return;
    started_ = true;
    // Once the window is on the screen, so its progress shows.
    QTimer::singleShot(0, this, &ConversionWindow::run);
}

void ConversionWindow::run()
{
    running_ = true;
    QStringList lines;
    {
        // The progress lives only in this block, so it has ended before the report is shown and 确定
        // is enabled.
        ModalProgress progress(ui_->PrbZhuanHuan);
        try {
            report_ = convertOldDataFile(
                source_, target_, [&](const QString& table, qint64 done, qint64 total) {
                    // Calls with an empty table name move only the bar and keep the last step
                    // text.
                    if (!table.isEmpty())
                        ui_->lblStep->setText(
                            QStringLiteral("正在转换 %1：%2 / %3 行").arg(table).arg(done).arg(total));
                    progress.advance(done, total);
                });
            lines = reportLines(report_);
            if (report_.written)
                lines << QString() << QStringLiteral("新数据文件已写好：") + target_.path
                      << (report_.complete() ? QStringLiteral("全部数据都已转换。")
                                             : QStringLiteral("有数据没有转换，见以上各行。"));
            // Three outcomes: nothing written, all rows converted, or written with some rows left
            // out.
            if (!report_.written)
                ui_->lblStep->setText(QStringLiteral("没有转换"));
            else if (report_.complete())
                ui_->lblStep->setText(QStringLiteral("转换完成，全部数据都已转换。"));
            else
                ui_->lblStep->setText(QStringLiteral("转换完成，有数据没有转换，见下面的报告。"));
        } catch (...) {
            // An exception can leave report_ partly filled, so written is cleared and the caller
            // treats the conversion as failed.
            report_.written = false;
            lines << QStringLiteral("转换失败：") + currentEngineError().description()
                  << QStringLiteral("没有写入新数据文件，旧数据文件没有改动。");
            ui_->lblStep->setText(QStringLiteral("转换失败"));
        }
    }
    ui_->txtBaoGao->setPlainText(lines.join(u'\n'));
    // Cleared only after the report is in place, so Esc and the close button work again from here
    // on.
    running_ = false;
    ui_->cmdOk->setEnabled(true);
    ui_->cmdOk->setDefault(true);
    ui_->cmdOk->setFocus();
}

void ConversionWindow::reject()
{
    if (!running_) QDialog::reject();
}

void ConversionWindow::closeEvent(QCloseEvent* event)
{
    if (running_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

}  // namespace tolvane
