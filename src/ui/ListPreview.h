#pragma once

#include <QDialog>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

namespace tolvane {

class ListPrintEngine;

// "打印预览": the pages of a prepared list as they will print, with paging,
// zoom and printing. Modal over its owner.
class ListPreview : public QDialog {
    Q_OBJECT
public:
    ListPreview(ListPrintEngine& engine, QWidget* owner = nullptr);
    ~ListPreview() override;

    QPrintPreviewWidget* preview() const { return preview_; }
    int pageCount() const;
    int currentPage() const;

    QPushButton* cmdPrint;
    QPushButton* cmdSetup;
    QPushButton* cmdPrevious;
    QPushButton* cmdNext;
    QPushButton* cmdZoomIn;
    QPushButton* cmdZoomOut;
    QPushButton* cmdWhole;
    QPushButton* cmdClose;
    QLabel* lblPage;

private:
    void printOut();
    void editPageSetup();
    void showPageNumber();

    ListPrintEngine& engine_;
    std::unique_ptr<QPrinter> previewPrinter_;
    QPrintPreviewWidget* preview_;
};

}  // namespace tolvane
