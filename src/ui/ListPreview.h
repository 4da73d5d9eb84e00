#pragma once

#include <QDialog>
#include <memory>

class QPrintPreviewWidget;
class QPrinter;

namespace tolvane {

class ListPrintEngine;

namespace Ui {
class ListPreview;
}

// "打印预览": the pages of a prepared list as they will print, with paging,
// zoom and printing. Modal over its owner.
class ListPreview : public QDialog {
    Q_OBJECT
public:
    ListPreview(ListPrintEngine& engine, QWidget* owner = nullptr);
    ~ListPreview() override;

    const Ui::ListPreview& ui() const { return *ui_; }
    // The pages, made in code: the preview needs its printer when it is made.
    QPrintPreviewWidget* preview() const { return preview_; }
    int pageCount() const;
    int currentPage() const;

private:
    void printOut();
    void editPageSetup();
    void showPageNumber();

    std::unique_ptr<Ui::ListPreview> ui_;
    ListPrintEngine& engine_;
    std::unique_ptr<QPrinter> previewPrinter_;
    QPrintPreviewWidget* preview_;
};

}  // namespace tolvane
