#pragma once

#include "ListLayout.h"

#include <QDialog>
#include <QPageLayout>
#include <memory>

namespace tolvane {

class ListPrintEngine;
class PageView;

namespace Ui {
class ListPreview;
}

// "打印预览": the pages of a prepared list as they will print, with paging,
// zoom and printing. Modal over its owner. The pages are laid out when the
// window is made, under the wait pointer, with a progress window for a long
// list (whose stop button leaves the preview unshown); only the pages in
// sight are painted.
class ListPreview : public QDialog {
    Q_OBJECT
public:
    ListPreview(ListPrintEngine& engine, QWidget* owner = nullptr);
    ~ListPreview() override;

    const Ui::ListPreview& ui() const { return *ui_; }
    // The pages, made in code.
    PageView* preview() const { return preview_; }
    int pageCount() const;
    int currentPage() const;
    // False when the operator stopped the layout: there is nothing to show.
    bool laidOut() const { return layout_ && layout_->complete(); }
    const ListLayout* layout() const { return layout_.get(); }

private:
    void layOut();
    void printOut();
    void editPageSetup();
    void showPageNumber();

    std::unique_ptr<Ui::ListPreview> ui_;
    ListPrintEngine& engine_;
    PageView* preview_;
    std::unique_ptr<ListLayout> layout_;
};

}  // namespace tolvane
