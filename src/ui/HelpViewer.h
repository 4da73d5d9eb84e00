#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class QListWidgetItem;
class QUrl;

namespace tolvane {

namespace Ui {
class HelpViewer;
}

// The program's help: opens the viewer at its contents, or at its keyword
// search (with an optional keyword already typed).
void showHelpContents(QWidget* owner);
void showHelpSearch(QWidget* owner, const QString& keyword = {});

// The help window: contents and search on the left, the page on the right.
// There is one at a time; it stays beside the program's windows (not modal)
// and closes with Esc.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    ~HelpViewer() override;

    // The open viewer, or null.
    static HelpViewer* current();
    // The open viewer, or a new one owned by owner; shown and brought to the front.
    static HelpViewer* open(QWidget* owner);

    void showContents();
    void showSearch(const QString& keyword);
    // Shows a page of the help; highlight, when found on the page, is selected.
    void openPage(const QString& file, const QString& highlight = {});

    const Ui::HelpViewer& ui() const { return *ui_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit HelpViewer(QWidget* owner);
    void addToolBar();
    void fillContents();
    void refreshHits();
    void openHit(QListWidgetItem* item);
    void pageChanged(const QUrl& url);

    std::unique_ptr<Ui::HelpViewer> ui_;
};

}  // namespace tolvane
