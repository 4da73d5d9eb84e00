#pragma once

#include "session/MainFrame.h"

#include <QList>
#include <QMap>
#include <QMdiArea>
#include <QPrinter>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace tolvane::test {

// The main window as the list windows see it: a workspace, a progress bar
// and status panels, and a record of the list pop-up menu's openings.
class FakeMainFrame : public QWidget, public MainFrame {
public:
    FakeMainFrame();
    ~FakeMainFrame() override;

    QWidget* frameWidget() override { return this; }
    QMdiArea* workspace() override { return mdi_; }
    QMdiSubWindow* showChild(QWidget* window) override;
    void setStatusText(int panel, const QString& text) override { panels_[panel] = text; }
    QString statusText(int panel) const override { return panels_.value(panel); }
    QProgressBar* progressBar() override { return bar_; }
    QAction* menuItem(const QString&) const override { return nullptr; }
    void popupListMenu(const QPoint& globalPos) override { popups << globalPos; }
    QPrinter& printer() override;

    QList<QPoint> popups;
    // The highest value the progress bar was given while it showed.
    int progressPeak = 0;
    bool progressShown = false;

private:
    QMdiArea* mdi_;
    QProgressBar* bar_;
    QMap<int, QString> panels_;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace tolvane::test
