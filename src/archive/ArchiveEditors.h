#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <vector>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace tolvane {

class MemoEdit;
class PhotoBox;
class RecordNavigator;
class Recordset;

// The controls of the archive entry window, placed where the office's
// operators expect them, bound to the columns of table dangan.
class ArchiveEditors {
public:
    // Builds every control as a child of window.
    explicit ArchiveEditors(QWidget* window);

    // Editor widths in twips in the left and right column of the field grid.
    static constexpr int kLeftEditorWidth = 1935;
    static constexpr int kRightEditorWidth = 2250;
    // How far a label reaches left of its given place (twips).
    static constexpr int kLabelSpill = 400;

    QLabel* banner;
    QLineEdit* txtBanHao;
    QPushButton* cmdStart;
    QDateEdit* dtpDate;
    QLineEdit* txtName;
    QComboBox* cboSex;
    QDateEdit* dtpChuSheng;
    QComboBox* cboXueLi;
    QDateEdit* dtpGongZuo;
    QComboBox* cboShiYuYuanYing;
    QLineEdit* txtDanWei;
    QDateEdit* dtpTuiXiu;
    QDateEdit* dtpDiaoDangShiJian;
    QLineEdit* txtDiaoDangYuanYing;
    QLineEdit* txtJieDangRen;
    QLineEdit* txtDianHua;
    MemoEdit* txtItem0;                   // the large custom item 1 box
    std::array<QLineEdit*, 6> txtItem{};  // 1 to 5; [0] stays null, see txtItem0
    std::array<QLabel*, 7> lblitem{};     // 0: large box, 1-5: items, 6: 身份证号
    QLineEdit* txtZhuZhi;
    QLineEdit* txtsfz;
    QLineEdit* txtBeiZhu;
    std::array<PhotoBox*, 4> Img{};
    std::array<QPushButton*, 4> cmdPhoto{};
    RecordNavigator* dta;
    QLabel* lbltip;
    QProgressBar* Prb;
    QFrame* buttonFrame;
    QPushButton* cmdNew;
    QPushButton* cmdCancel;
    QPushButton* cmdDelete;
    QPushButton* cmdEdit;
    QPushButton* cmdFind;
    QPushButton* cmdPrint;
    QPushButton* cmdSet;
    QPushButton* cek;
    QPushButton* cmdList;
    QPushButton* cmdQuery;

    // Every editor bound to a column, and the large custom item 1 box.
    QList<QWidget*> allEditors() const;

    // The label in front of an editor (null for those without one).
    QLabel* labelOf(QWidget* editor) const { return labels_.value(editor); }

    // The default captions of the custom item labels, 1 to 5.
    static QString defaultItemCaption(int index);

    // Shows the current row (an empty form without one). A column the table
    // lacks leaves its editor empty; other read failures go to onError and the
    // remaining editors are still filled.
    void showRow(Recordset& rs, const std::function<void(int number, const QString&)>& onError);
    void clear(bool keepWorkStart);
    // Writes the editors into the pending row: every editor for a new row,
    // only those changed since the row was shown for an edit.
    void writeRow(Recordset& rs, bool all);

    // All editors enabled or not, text editors white or in the window's colour.
    void setControlsEnabled(bool on);
    // The locks an edit puts on the fields whose right the operator lacks.
    void applyEditLocks(const std::function<bool(const QString& right)>& granted);

    // The system's short date form with the year in full.
    static QString shortDateFormat();
    // Date pickers show no date for a null value.
    static QVariant dateValue(const QDateEdit* picker);
    static void setDateValue(QDateEdit* picker, const QVariant& value);

private:
    struct Binding {
        QString column;
        QWidget* editor;
    };
    QVariant editorValue(QWidget* editor) const;
    void setEditorValue(QWidget* editor, const QVariant& value);
    void lock(QWidget* editor);
    void build(QWidget* window);

    QWidget* window_;
    std::vector<Binding> bindings_;
    QHash<QWidget*, QLabel*> labels_;
    QHash<QWidget*, QVariant> shown_;  // values as the row was shown
    QSet<QWidget*> written_;           // written into the pending row
};

}  // namespace tolvane
