// The one progress of long work: its own window, a bar of the calling window,
// or the caller's display, each under the wait pointer for as long as it lives.
#include "ui/ModalProgress.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

using namespace tolvane;

namespace {

bool waitPointerShown()
{
    const QCursor* c = QApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

}  // namespace

TEST(ModalProgress, OwnWindowShowsAtOnceAndItsButtonStopsTheWork)
{
    QWidget owner;
    owner.show();
    {
        ModalProgress progress(&owner, QStringLiteral("CopyProgress"),
                               QStringLiteral("请稍候..."), QStringLiteral("取消"));
        auto* window = owner.findChild<QProgressDialog*>(QStringLiteral("CopyProgress"));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Tolvane"));
        EXPECT_EQ(window->labelText(), QStringLiteral("请稍候..."));
        EXPECT_EQ(window->windowModality(), Qt::WindowModal);
        EXPECT_TRUE(waitPointerShown());

        // Without the usual delay: shown by the first step.
        EXPECT_TRUE(progress.advance(250, 1000));
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->value(), 250);
        auto* stop = window->findChild<QPushButton*>();
        ASSERT_NE(stop, nullptr);
        EXPECT_EQ(stop->text(), QStringLiteral("取消"));
        QTest::mouseClick(stop, Qt::LeftButton);
        EXPECT_FALSE(progress.advance(500, 1000));
        // A stopped window stays until the work has ended.
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_EQ(owner.findChild<QProgressDialog*>(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ModalProgress, BarOfTheCallingWindowShowsEachStepOnItsOwnScale)
{
    QWidget window;
    auto* bar = new QProgressBar(&window);
    bar->setRange(0, 100);
    bar->hide();
    window.show();
    {
        ModalProgress progress(bar);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->value(), 0);
        EXPECT_TRUE(waitPointerShown());
        struct Case {
            qint64 done;
            qint64 total;
            int shown;
        };
        const Case cases[] = {{1, 3, 33}, {2, 3, 66}, {3, 3, 100}, {0, 0, 100}, {7, 7, 100}};
        for (const Case& c : cases) {
            EXPECT_TRUE(progress.advance(c.done, c.total)) << c.done << '/' << c.total;
            EXPECT_EQ(bar->value(), c.shown) << c.done << '/' << c.total;
        }
        // A long piece of work on a fine scale does not overflow.
        bar->setRange(0, 1000);
        progress.advance(3'000'000'000LL, 4'000'000'000LL);
        EXPECT_EQ(bar->value(), 750);
    }
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ModalProgress, CallersStepSeesEveryStepAndDecidesWhetherToGoOn)
{
    QList<qint64> seen;
    {
        ModalProgress progress([&seen](qint64 done, qint64) {
            seen << done;
            return done < 2;
        });
        EXPECT_TRUE(waitPointerShown());
        EXPECT_TRUE(progress.advance(1, 3));
        EXPECT_FALSE(progress.advance(2, 3));
    }
    EXPECT_EQ(seen, QList<qint64>({1, 2}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
