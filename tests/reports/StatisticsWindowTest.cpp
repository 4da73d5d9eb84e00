// The statistics window as an operator uses it: it counts once shown, shows
// each table with its chart, and its exports are complete and logged.
#include "TestData.h"
#include "reports/StatisticsWindow.h"
#include "ui_StatisticsWindow.h"

#include <gtest/gtest.h>
#include <QChart>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace tolvane;

namespace {

qint64 logRowsOf(Session& s, const QString& operation)
{
    return s.database
        ->scalar(QStringLiteral("SELECT count(*) FROM 上机日志 WHERE 操作 = ?"), {operation})
        .toLongLong();
}

}  // namespace

TEST(StatisticsWindow, CountsOnceShownAndExportsWithALogEntry)
{
    test::TestSession t(500);
    StatisticsWindow w;
    QSignalSpy counted(&w, &StatisticsWindow::counted);
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return counted.count() == 1; }));
    const Ui::StatisticsWindow& u = w.ui();
    ASSERT_EQ(w.tables().size(), 8);
    EXPECT_EQ(u.cboTable->count(), 8);
    EXPECT_EQ(u.prgCount->value(), u.prgCount->maximum());
    EXPECT_EQ(w.tables()[0].title, QStringLiteral("性别"));
    EXPECT_EQ(w.tables()[0].total(), 500);
    // Every table shows its lines and, except the retirement figures, a total.
    for (int i = 0; i < u.cboTable->count(); ++i) {
        SCOPED_TRACE(w.tables()[i].title.toStdString());
        u.cboTable->setCurrentIndex(i);
        const bool figures = w.tables()[i].shape == CountTable::Shape::Figures;
        EXPECT_EQ(u.grdCounts->rowCount(), w.tables()[i].labels.size() + (figures ? 0 : 1));
        ASSERT_NE(u.chtCounts->chart(), nullptr);
        EXPECT_EQ(u.chtCounts->chart()->title(), w.tables()[i].title);
    }
    EXPECT_EQ(logRowsOf(t.session(), QStringLiteral("统计报表")), 0);

    const struct {
        const char* file;
        const char* filter;
        QByteArray startsWith;
    } exports[] = {
        {"月报.csv", "CSV 文件 (*.csv)", "\xEF\xBB\xBF" "档案统计报表 全部档案\r\n\r\n性别,人数\r\n"},
        {"月报.xlsx", "Excel 工作簿 (*.xlsx)", "PK"},
    };
    int written = 0;
    for (const auto& e : exports) {
        SCOPED_TRACE(e.file);
        const QString path = t.file().folder() + u'/' + QString::fromUtf8(e.file);
        t.dialogs().answerText(path).answerFilter(QString::fromUtf8(e.filter));
        w.exportTables();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith(e.startsWith));
        EXPECT_EQ(logRowsOf(t.session(), QStringLiteral("统计报表")), ++written);
    }
    // A cancelled export writes no file and no log row.
    t.dialogs().answerText(std::nullopt);
    w.exportTables();
    EXPECT_EQ(logRowsOf(t.session(), QStringLiteral("统计报表")), written);
}
