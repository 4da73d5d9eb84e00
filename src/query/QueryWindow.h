#pragma once

#include "FindStatement.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tolvane {

class ListView;

// "失业人员档案查询": finds archive records by a combination of criteria,
// exactly or as substrings, with up to three month ranges. Up to 1000 hits
// are listed in the window's own list; more go to the list window, which
// pages through them. One instance, a maximised child window of the main
// window; a double-click on a hit asks for it to be located in the archive
// entry window (the main window connects archiveLocateRequested).
class QueryWindow : public QWidget {
    Q_OBJECT
public:
    explicit QueryWindow(QWidget* parent = nullptr);
    ~QueryWindow() override;

    // The open query window in the main window's workspace, or nullptr.
    static QueryWindow* openInstance();

    // The criteria as the panel holds them now.
    FindCriteria criteria() const;
    // The statement of the current result: the last search the data file
    // accepted; nothing before the first one.
    const std::optional<FindStatement>& currentResult() const { return current_; }

    // The most hits the window lists itself.
    static constexpr int kMaxListed = 1000;

    QTabWidget* tbsOptions;
    QLineEdit* txtBanHao;
    QLineEdit* txtName;
    QComboBox* cboSex;
    QComboBox* cboXueLi;
    QLineEdit* txtDanWei;
    QComboBox* cboShiYuYuanYing;
    QLineEdit* txtDiaoDangYuanYing;
    QLineEdit* txtJieDangRen;
    QLineEdit* txtDianHua;
    QLineEdit* txtZhuZhi;
    QLineEdit* txtsfz;
    QLineEdit* txtBeiZhu;
    QCheckBox* cekShuSheng;
    QDateEdit* dtpChuSheng1;
    QDateEdit* dtpChuSheng2;
    QCheckBox* cekGongZuo;
    QDateEdit* dtpGZ1;
    QDateEdit* dtpGZ2;
    QCheckBox* Check1;
    QDateEdit* dtp1;
    QDateEdit* dtp2;
    QPushButton* cmdFind;
    QPushButton* cmdBeginFind;
    QPushButton* cmdKong;
    QPushButton* cmdView;
    QPushButton* Command1;
    QLabel* Label2;
    ListView* LV;

signals:
    // A hit's 编号 to locate in the archive entry window.
    void archiveLocateRequested(const QString& number);

public slots:
    void findExact();
    void searchFuzzy();
    void clearCriteria();
    void viewResult();
    void closeWindow();
    void locateSelected();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void runSearch(bool exact);
    void arrange();

    std::optional<FindStatement> current_;
};

}  // namespace tolvane
