#pragma once

#include "ui/ListTable.h"

#include <QWidget>
#include <array>
#include <memory>

class QLabel;
class QMdiSubWindow;

namespace tolvane {

namespace Ui {
class ListWindow;
}

class Recordset;

// "列表查看": shows a record set as a paged list, one row a record and one
// column a shown field. One instance, a maximised child window of the main
// window, hidden until a fill with records shows it. The list holds one page
// (100 rows unless the operator chose otherwise); only that page is read from
// the record set.
class ListWindow : public QWidget {
    Q_OBJECT
public:
    explicit ListWindow(QWidget* parent = nullptr);
    ~ListWindow() override;

    // The open list window, made (hidden, in the main window's workspace)
    // when there is none.
    static ListWindow* instance();
    // The open list window, or nullptr.
    static ListWindow* openInstance();

    // Sets the title line and the title used for the count line, the list's
    // tag and printing. The count line and tag change only with the next fill.
    void setTitle(const QString& title);
    // replaceRecords true: rs becomes the listed record set. With records, the
    // window is shown with every field and the first page; without, the rows
    // go (the columns stay) and the count line reads 0.
    void fill(bool replaceRecords, std::unique_ptr<Recordset> rs);
    // Rebuilds the columns from the column flags and shows the first page.
    void fillList();
    // Gives the window the focus; fails (error 5) while it is hidden.
    void giveFocus();

    // The listed record set; its cursor stands after the page shown.
    Recordset* records() const { return records_.get(); }
    const QString& title() const { return title_; }
    // The rows a page holds, and the rows the page shown holds.
    float pageSize() const { return pageSize_; }
    float pageRows() const { return pageRows_; }
    // The sub-window that holds the window in the main window's workspace.
    QMdiSubWindow* subWindow() const;
    // Every record of the listed set with the shown fields, as the pages
    // show them: what export writes. The cursor goes back to the page when
    // the rows are let go.
    ListRows wholeList();

    // The designed controls (ListWindow.ui).
    const Ui::ListWindow& ui() const { return *ui_; }

public slots:
    void nextPage();
    void previousPage();
    void showAllRows();
    void askRowsPerPage();
    // List output and the column chooser (ListWindowOutput.cpp).
    void previewList();
    void printOut();
    void printSelected();
    void exportRows();
    void chooseColumns();
    // Previews (preview true) or prints the selected rows.
    void printSelectedRows(bool preview);

    // Registers the list as the one the main window's list pop-up menu acts
    // on, with the title as its tag.
    void registerCurrentList();
    // The details of the selected row in a message box.
    void showRecordDetails();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setUpTitleLines();
    QList<int> shownFields() const;
    QStringList rowTexts(const QList<int>& shown);
    void fillHeader();
    void fillPage();
    void setCountLine(const QString& text);
    void showWindow();
    void arrange();
    void setBusy(bool busy);

    std::unique_ptr<Ui::ListWindow> ui_;
    // The title and count lines, each over its dark copy: [0] the line, [1]
    // the copy.
    std::array<QLabel*, 2> titleLines_{};
    std::array<QLabel*, 2> countLines_{};
    std::unique_ptr<Recordset> records_;
    QString title_;
    float pageSize_ = 100;
    float pageRows_ = 0;
};

}  // namespace tolvane
