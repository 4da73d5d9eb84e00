/*
 * Runs a form over the rows of table dangan in three modes: browse, adding a new row, and editing
 * the current one. load opens the record sets and lays the fields out by the display flags.
 * setMode then decides which commands work. newRecord and editRecord start a pending row; the same
 * buttons, or Enter from any editor, confirm it through storeNew or storeEdit, and Esc or 取消 drops
 * it. nextNumber_ holds the number proposed for the next new row: typing in the number box updates
 * it, and each save moves it on and stores it in the settings. closeEvent first settles any
 * pending row through settlePending.
 */
#include "ArchiveWindow.h"

#include "storage/DataFile.h"

#include "ArchiveFields.h"
#include "DatePicker.h"
#include "EditorAccess.h"
#include "FieldGrid.h"
#include "ItemColumns.h"
#include "MemoEdit.h"
#include "PhotoBox.h"
#include "Picture.h"
#include "RecordNavigator.h"
#include "RetirementRules.h"
#include "session/OperationLog.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "storage/DataFile.h"
#include "storage/Silently.h"
#include "ui/Dialogs.h"
#include "ui/Icons.h"
#include "ui/ReportError.h"
#include "ui/Twips.h"
#include "ui_ArchiveWindow.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <cmath>

namespace tolvane {

namespace {

// The number a text starts with (after blanks, with its sign), 0 when it
// starts with none: "500" and "500号" both give 500.
qint64 leadingNumber(const QString& text)
{
    // Examples: "  -12ab" gives -12, "+" alone gives 0, full-width digits stop the scan at once
    // and give 0, and a run of digits too long for qint64 makes toLongLong fail and also gives 0.
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    const int digitsFrom = i;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) ++i;
    if (i == digitsFrom) return 0;
    bool ok = false;
    const qint64 n = t.left(i).toLongLong(&ok);
    return ok ? n : 0;
}

// Doubling each ampersand makes the button show it as text instead of underlining the next letter:
// "A&B" becomes "A&&B".
QString escapeMnemonic(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

ArchiveWindow::ArchiveWindow(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::ArchiveWindow>())
{
    ui_->setupUi(this);
    // The UI must exist before anything below touches its widgets.
    scaleDesignedGeometry(this);
    setWindowIcon(toolbarIcon(5));
    nameControlArrays();
    // ArchiveFields is built from the generated widgets, so it must come after setupUi;
    // connectCommands below needs it for allEditors.
    fields_ = std::make_unique<ArchiveFields>(*ui_, this);
    // Captions are right-aligned and reach further left than their place,
    // over the editor beside them: clicks go through them to it.
    for (QLabel* caption : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (caption->alignment() & Qt::AlignRight)
            caption->setAttribute(Qt::WA_TransparentForMouseEvents);

    const Ui::ArchiveWindow& u = *ui_;
    // The lambda reads nextNumber_ each time it is called, not once here, so later typing,
    // askStartNumber or a save changes what the first step yields.
    auto number = [this] { return QString::number(nextNumber_); };
    auto visit = [](QWidget* e) { return FieldWalk::Step{e, true, {}}; };
    // The first three steps pass false and a text function (none for the name), while every other
    // editor goes through visit with true and no function.
    walk_.setSteps({
        {u.txtBanHao, false, number},
        {u.txtName, false, {}},
        {u.cboSex, false, [] { return QStringLiteral("男"); }},
        visit(u.dtpChuSheng),
        visit(u.cboXueLi),
        visit(u.dtpGongZuo),
        visit(u.cboShiYuYuanYing),
        visit(u.txtDanWei),
        visit(u.dtpTuiXiu),
        visit(u.dtpDiaoDangShiJian),
        visit(u.txtDiaoDangYuanYing),
        visit(u.txtJieDangRen),
        visit(u.txtDianHua),
        visit(u.txtItem_1),
        visit(u.txtItem_2),
        visit(u.txtItem_3),
        visit(u.txtZhuZhi),
        visit(u.txtItem_0),
        visit(u.txtBeiZhu),
    });
    // Must run after nameControlArrays and the creation of fields_: it loops over the photo arrays
    // and the editors of fields_.
    connectCommands();
}

ArchiveWindow::~ArchiveWindow() = default;

QPoint ArchiveWindow::windowPosition()
{
    return twipsPoint(100, 50);
}

QString ArchiveWindow::executableName()
{
    return setting::programName();
}

void ArchiveWindow::nameControlArrays()
{
    const Ui::ArchiveWindow& u = *ui_;
    // Slot 0 stays null because the large box txtItem_0 is a different widget kind; loops over
    // itemEditors_ start at 1.
    itemEditors_ = {nullptr, u.txtItem_1, u.txtItem_2, u.txtItem_3, u.txtItem_4, u.txtItem_5};
    itemLabels_ = {u.lblitem_0, u.lblitem_1, u.lblitem_2, u.lblitem_3, u.lblitem_4, u.lblitem_5};
    photoBoxes_ = {u.Img, u.Img2, u.Img3, u.Img4};
    photoButtons_ = {u.cmdPhoto, u.cmdphoto2, u.cmdphoto3, u.cmdphoto4};
    // Names the .ui format cannot hold.
    u.txtItem_0->setObjectName(QStringLiteral("txtItem(0)"));
    for (int i = 1; i <= 5; ++i)
        itemEditors_[i]->setObjectName(QStringLiteral("txtItem(%1)").arg(i));
    for (int i = 0; i <= 5; ++i)
        itemLabels_[i]->setObjectName(QStringLiteral("lblitem(%1)").arg(i));
    u.lblitem_6->setObjectName(QStringLiteral("lblitem(6)"));
}

void ArchiveWindow::connectCommands()
{
    const Ui::ArchiveWindow& u = *ui_;
    connect(u.cmdNew, &QPushButton::clicked, this, &ArchiveWindow::newRecord);
    connect(u.cmdCancel, &QPushButton::clicked, this, &ArchiveWindow::cancelPending);
    connect(u.cmdDelete, &QPushButton::clicked, this, &ArchiveWindow::deleteRecord);
    connect(u.cmdEdit, &QPushButton::clicked, this, &ArchiveWindow::editRecord);
    connect(u.cmdFind, &QPushButton::clicked, this, &ArchiveWindow::locateAsked);
    connect(u.cmdPrint, &QPushButton::clicked, this, &ArchiveWindow::printRequested);
    connect(u.cmdSet, &QPushButton::clicked, this, &ArchiveWindow::runRetirementSetup);
    connect(u.cek, &QPushButton::toggled, this, &ArchiveWindow::showLargeItemBox);
    connect(u.cmdList, &QPushButton::clicked, this, &ArchiveWindow::listRecords);
    connect(u.cmdQuery, &QPushButton::clicked, this, &ArchiveWindow::queryRequested);
    connect(u.cmdStart, &QPushButton::clicked, this, &ArchiveWindow::askStartNumber);
    for (int i = 0; i < 4; ++i) {
        // i is captured by value, so each button and box keeps its own index; the box's picture is
        // read when it is clicked, not when connected.
        connect(photoButtons_[i], &QPushButton::clicked, this, [this, i] { choosePhoto(i); });
        connect(photoBoxes_[i], &PhotoBox::clicked, this,
                [this, i] { emit photoViewRequested(photoBoxes_[i]->data()); });
    }

    connect(u.dta, &RecordNavigator::repositioned, this, &ArchiveWindow::showCurrentRow);
    connect(u.dta, &RecordNavigator::error, this, &ArchiveWindow::reportNavigatorError);
    // Each key is bound to a member of RecordNavigator and connected straight to the navigator.
    const std::pair<QKeySequence, void (RecordNavigator::*)()> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Home), &RecordNavigator::moveFirst},
        {QKeySequence(Qt::Key_PageUp), &RecordNavigator::movePrevious},
        {QKeySequence(Qt::Key_PageDown), &RecordNavigator::moveNext},
        {QKeySequence(Qt::CTRL | Qt::Key_End), &RecordNavigator::moveLast},
    };
    for (const auto& [sequence, move] : keys) {
        auto* s = new QShortcut(sequence, this);
        // With this context a key only fires while the focus is inside this window, not in other
        // windows of the workspace.
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, u.dta, move);
        // The shortcuts are kept so setMode can turn them off together with the navigator.
        navigatorKeys_ << s;
    }

    // Enter and Esc reach the window's commands from every editor, also from
    // those (drop-downs) that would otherwise keep the keys to themselves.
    for (QWidget* editor : fields_->allEditors()) editor->installEventFilter(this);
    // So do they from a photo button: Enter after choosing a photo goes on
    // with the walk rather than opening the file dialog again.
    for (QPushButton* button : photoButtons_) button->installEventFilter(this);

    // The retirement date follows the birth month whenever the picker is left,
    // confirmed or its calendar closes on a date.
    connect(u.dtpChuSheng, &QDateEdit::editingFinished, this, &ArchiveWindow::applyEntryRule);
    // Queued, so applyEntryRule runs after the click has been handled and reads the picker's new
    // date.
    connect(u.dtpChuSheng->calendarWidget(), &QCalendarWidget::clicked, this,
            &ArchiveWindow::applyEntryRule, Qt::QueuedConnection);
    connect(u.dtpChuSheng->calendarWidget(), &QCalendarWidget::activated, this,
            &ArchiveWindow::applyEntryRule, Qt::QueuedConnection);
}

bool ArchiveWindow::load()
{
    Session& s = session();
    const Ui::ArchiveWindow& u = *ui_;
    try {
        move(windowPosition());
        // Read before the database checks, so the proposed number is set even when opening fails
        // below.
        nextNumber_ = leadingNumber(setting::nextArchiveNumber(s.settings(), executableName()));
        if (!s.database) throw objectInvalid();
        // The data file itself must still be there, not only our connection to it.
        if (!s.dataPath.isEmpty() && !isServerAddress(s.dataPath) && !QFileInfo::exists(s.dataPath))
            throw fileNotFound(s.dataPath);
        records_ = Recordset::open(*s.database, QStringLiteral("dangan"));
        u.dta->setRecordset(records_.get());
        // The window opens on the last row; an empty set is left without a current row.
        if (!records_->isEmpty()) records_->moveLast();
        s.printSetupRow = Recordset::open(*s.database, QStringLiteral("PrintSetup"));
        s.itemNames = Recordset::open(*s.database, QStringLiteral("Item"));
        loadItemNames();
        displayFlags_ =
            Recordset::open(*s.database, QStringLiteral("dangansetup"), Recordset::Type::Snapshot);
        const bool largeBox = setting::largeItemBoxShown(s.settings());
        // setChecked only emits toggled when the state changes, so the box is also shown or hidden
        // directly below to cover a stored value equal to the current state.
        u.cek->setChecked(largeBox);
        showLargeItemBox(largeBox);
    } catch (const EngineError& e) {
        dialogs().message(QString::number(e.number()) + u'\n' + e.description(),
                          Dialogs::Icon::Warning, {}, this);
        if (e.number() == engine_error::kFileNotFound) emit mainWindowCloseRequested();
        // Returning here skips arrangeFields and setMode, so a failed open leaves the editors as
        // setupUi made them.
        return false;
    }
    arrangeFields();
    // isHidden reflects an explicit hide and works before the window is shown, unlike isVisible.
    // When the large box is on, it takes item 1's place, since loadItemNames gave label 0 item 1's
    // caption.
    if (!u.lblitem_0->isHidden()) {
        itemLabels_[1]->hide();
        itemEditors_[1]->hide();
    }
    setMode(Browse);
    return true;
}

void ArchiveWindow::loadItemNames()
{
    const Ui::ArchiveWindow& u = *ui_;
    // The labels keep their default captions for items without a name row.
    Recordset& names = *session().itemNames;
    if (!names.isEmpty()) {
        int i = 1;
        // Name rows are matched by position: the k-th row renames label k only if its Item is
        // customItemKey(k); a row out of place, or rows past the fifth, rename nothing.
        for (names.moveFirst(); !names.eof() && i <= 5; names.moveNext(), ++i) {
            if (names.value(QStringLiteral("Item")).toString() == customItemKey(i))
                itemLabels_[i]->setText(names.value(QStringLiteral("项目名称")).toString());
        }
    }
    // Label 1's caption, default or renamed, becomes the large box's caption, tooltip and
    // check-box text.
    const QString first = itemLabels_[1]->text();
    u.lblitem_0->setText(first);
    u.txtItem_0->setToolTip(QStringLiteral("提示：") + first +
                            QStringLiteral("可以输入100个中文字"));
    u.cek->setText(escapeMnemonic(first));
}

void ArchiveWindow::showLargeItemBox(bool shown)
{
    ui_->lblitem_0->setVisible(shown);
    ui_->txtItem_0->setVisible(shown);
}

bool ArchiveWindow::flagSet(const QString& flag)
{
    // With no flag set open, every flagged field counts as off and is hidden.
    if (!displayFlags_) return false;
    const QVariant v = displayFlags_->value(flag);
    // A null flag counts as off.
    return !v.isNull() && v.toBool();
}

void ArchiveWindow::placeField(FieldGrid& grid, const QString& flag, QLabel* label, QWidget* editor)
{
    if (!flagSet(flag)) {
        label->hide();
        editor->hide();
        return;
    }
    // Only the home address passes true to place.
    grid.place(label, editor, flag == QStringLiteral("家庭住址"));
}

void ArchiveWindow::arrangeFields()
{
    const Ui::ArchiveWindow& u = *ui_;
    FieldGrid grid;
    reportingFailure(this, [&] {
        const struct {
            const char* flag;
            QLabel* label;
            QWidget* editor;
        } fields[] = {
            {"学历", u.educationLabel, u.cboXueLi},
            {"工作时间", u.workStartLabel, u.dtpGongZuo},
            {"失业原因", u.jobLossReasonLabel, u.cboShiYuYuanYing},
            {"原单位", u.formerEmployerLabel, u.txtDanWei},
            {"退休日期", u.retirementLabel, u.dtpTuiXiu},
            {"调档时间", u.transferDateLabel, u.dtpDiaoDangShiJian},
            {"调档原因", u.transferReasonLabel, u.txtDiaoDangYuanYing},
            {"接档人", u.receiverLabel, u.txtJieDangRen},
            {"联系电话", u.phoneLabel, u.txtDianHua},
        };
        // Fields enter the grid in the order of this table, and hidden ones take no place in it.
        for (const auto& f : fields) placeField(grid, QString::fromUtf8(f.flag), f.label, f.editor);
        Recordset& names = *session().itemNames;
        // When the large box is shown, item 1 was hidden in load, so the loop starts at item 2.
        const int from = u.txtItem_0->isHidden() ? 1 : 2;
        for (int i = from; i <= 5; ++i) {
            if (names.findFirst(Criteria::equals(QStringLiteral("Item"), customItemKey(i)))) {
                // The name row's Item value, equal to customItemKey(i), is itself the flag looked
                // up in dangansetup.
                placeField(grid, names.value(QStringLiteral("Item")).toString(), itemLabels_[i],
                           itemEditors_[i]);
            } else {
                // An item without a name row has no place in the grid.
                itemLabels_[i]->hide();
                itemEditors_[i]->hide();
            }
        }
        placeField(grid, QStringLiteral("家庭住址"), u.addressLabel, u.txtZhuZhi);
        const bool photo = flagSet(QStringLiteral("照片"));
        // Only the first photo box and its button follow the flag; the other three are left as
        // they are.
        photoButtons_[0]->setVisible(photo);
        photoBoxes_[0]->setVisible(photo);
    });
}

void ArchiveWindow::setControlsEnabled(bool on)
{
    fields_->setEnabled(on);
}

void ArchiveWindow::setMode(int mode)
{
    const Ui::ArchiveWindow& u = *ui_;
    mode_ = static_cast<Mode>(mode);
    const bool browse = mode_ == Browse;
    setControlsEnabled(!browse);
    // Stays true when counting fails, so the row commands stay usable.
    bool hasRows = true;
    if (browse) {
        u.cmdNew->setText(QStringLiteral("新增 &A"));
        u.cmdEdit->setText(QStringLiteral("修改 &E"));
        showCurrentRow();
        silently("rows that cannot be counted leave the row commands on", [&] {
            if (records_) hasRows = records_->count() != 0;
        });
    } else {
        u.dta->setCaption(mode_ == New ? QStringLiteral("正在增加记录...")
                                       : QStringLiteral("正在修改记录..."));
        if (mode_ == New)
            u.cmdNew->setText(QStringLiteral("确定 &O"));
        else
            u.cmdEdit->setText(QStringLiteral("确定 &O"));
    }
    // Worked out: browse with rows enables navigator, keys, find, print, list, delete, edit and
    // new; browse with no rows leaves only new. New mode enables new (as 确定) and cancel; edit mode
    // enables only edit (as 确定). So cancel and Esc never act while editing.
    const bool rowCommands = browse && hasRows;
    u.dta->setEnabled(rowCommands);
    for (QShortcut* s : navigatorKeys_) s->setEnabled(rowCommands);
    for (QPushButton* b : {u.cmdFind, u.cmdPrint, u.cmdList, u.cmdDelete})
        b->setEnabled(rowCommands);
    u.cmdEdit->setEnabled(rowCommands || mode_ == Edit);
    u.cmdNew->setEnabled(mode_ != Edit);
    u.cmdCancel->setEnabled(mode_ == New);
    if (browse) u.cmdNew->setFocus(Qt::OtherFocusReason);
    if (mode_ == Edit)
        fields_->applyEditLocks([](const QString& right) { return hasRight(right, right, false); });
}

void ArchiveWindow::showCurrentRow()
{
    if (!records_) return;
    showRowValues();
    refreshCaption();
}

void ArchiveWindow::showRowValues()
{
    bool reported = false;
    // Only the first error of a showing is reported, so a row with several unreadable fields gives
    // one message.
    fields_->showRow(*records_, [this, &reported](const EngineError& e) {
        if (!reported) reportNavigatorError(e);
        reported = true;
    });
}

void ArchiveWindow::refreshCaption()
{
    int count = 0;
    int position = -1;
    silently("the caption shows what could be read", [&] {
        count = records_->count();
        position = records_->absolutePosition();
    });
    // A position that could not be read stays -1 and shows as 0. The third of ten rows has
    // position 2 and shows 共:10 个档案；第 3个.
    ui_->dta->setCaption(QStringLiteral("共:%1 个档案；第 %2个").arg(count).arg(position + 1));
}

void ArchiveWindow::reportNavigatorError(const EngineError& error)
{
    // This error is dropped without a message; every other one is shown.
    if (error.number() == engine_error::kItemNotFound) return;
    showEngineError(error, this);
}

void ArchiveWindow::storeNextNumber()
{
    setting::setNextArchiveNumber(session().settings(), executableName(), nextNumber_);
}

void ArchiveWindow::storeLargeItemBoxSetting()
{
    setting::setLargeItemBoxShown(session().settings(), ui_->cek->isChecked());
}

void ArchiveWindow::newRecord()
{
    // In new mode the same button confirms the pending row.
    if (mode_ == New) return confirmNew();
    if (mode_ != Browse || !records_) return;
    // If addNew fails, the window stays in browse mode with nothing pending.
    if (!reportingFailure(this, [&] { records_->addNew(); })) return;
    // The new row is empty, except that the start of work keeps what the
    // picker showed: people entered together often started work together.
    fields_->clear(true);
    clearVisitMarks();
    // setMode comes before the defaults below, so browse mode's showCurrentRow cannot overwrite
    // them.
    setMode(New);
    const Ui::ArchiveWindow& u = *ui_;
    const QDate today = session().now().date();
    u.txtBanHao->clear();
    setDateValue(u.dtpDate, today.startOfDay());
    // 9999-12-31 in the retirement picker and 1970-01-01 in the birth picker are the starting
    // values of every new row.
    setDateValue(u.dtpTuiXiu, QDate(9999, 12, 31).startOfDay());
    setDateValue(u.dtpChuSheng, QDate(1970, 1, 1).startOfDay());
    setDateValue(u.dtpDiaoDangShiJian, today.startOfDay());
    // Closing now loses nothing the operator typed.
    fields_->rememberShown();
}

void ArchiveWindow::confirmNew()
{
    // A date still being typed is taken into its picker before canSave checks the fields.
    if (!DatePicker::commitTypedTextIn(this) || !canSave()) return;
    storeNew();
}

bool ArchiveWindow::storeNew()
{
    const Ui::ArchiveWindow& u = *ui_;
    try {
        // On any engine error the row stays pending in new mode with the operator's values.
        fields_->writeRow(*records_, true);
        records_->update();
    } catch (const EngineError& e) {
        if (e.number() != engine_error::kDuplicateKey) {
            showEngineError(e, this);
            focusRefusedField();
            return false;
        }
        dialogs().message(QStringLiteral("此号码已存在!"), Dialogs::Icon::Information, {}, this);
        // If the operator typed 500, each key release set nextNumber_ to 500, so the box now
        // proposes 501 and the setting keeps it even if the operator leaves.
        ++nextNumber_;
        u.txtBanHao->setText(QString::number(nextNumber_));
        storeNextNumber();
        u.txtBanHao->setFocus(Qt::OtherFocusReason);
        u.txtBanHao->selectAll();
        return false;
    }
    silently("a saved row that cannot be found again leaves the current row where it is",
             [&] { records_->setBookmark(records_->lastModified()); });
    ++nextNumber_;
    storeNextNumber();
    setMode(Browse);
    // Counts the rows saved since this window was made; it is never reset.
    ++enteredCount_;
    u.lbltip->setText(QStringLiteral("本次已录入%1人。").arg(enteredCount_));
    return true;
}

void ArchiveWindow::cancelPending()
{
    silently("with no row pending there is nothing to cancel", [&] {
        // Throws when nothing is pending, which the guard swallows.
        if (records_) records_->cancelUpdate();
    });
    setMode(Browse);
    ui_->cmdCancel->setEnabled(false);
}

void ArchiveWindow::editRecord()
{
    bool any = false;
    // hasRight is called before "|| any", so every tag is checked even after one grants the right.
    for (int tag : {2, 5, 6, 7, 8, 9, 10, 11})
        any = hasRight(QStringLiteral("tag%1").arg(tag), QString(), false) || any;
    if (!any) {
        dialogs().message(QStringLiteral("对不起，您无修改档案权限!请通过管理员为您设置该权限!"),
                          Dialogs::Icon::Critical, {}, this);
        return;
    }
    if (mode_ == Browse) {
        if (!records_) return;
        // Edit mode is set before edit() is asked for and undone if it fails.
        setMode(Edit);
        if (!reportingFailure(this, [&] { records_->edit(); })) return setMode(Browse);
        // edit() read the row as stored now: the editors start from that, so
        // a change another workstation saved since the row was shown is
        // neither hidden nor written back.
        showRowValues();
        return;
    }
    // A press in new mode ends here; in edit mode the typed dates are taken first, and a refused
    // one stops the save.
    if (mode_ != Edit || !DatePicker::commitTypedTextIn(this)) return;
    storeEdit();
}

bool ArchiveWindow::storeEdit()
{
    const Ui::ArchiveWindow& u = *ui_;
    // Set back first, and restored in the catch when the save fails.
    u.cmdEdit->setText(QStringLiteral("修改 &E"));
    try {
        fields_->writeRow(*records_, false);
        records_->update();
    } catch (const EngineError& e) {
        // The edit stays open with the operator's values, so the operator can
        // put it right and confirm again.
        u.cmdEdit->setText(QStringLiteral("确定 &O"));
        showEngineError(e, this);
        focusRefusedField();
        if (e.number() == engine_error::kChangedElsewhere) offerStoredRow();
        return false;
    }
    setMode(Browse);
    return true;
}

void ArchiveWindow::offerStoredRow()
{
    // No is the default, so Enter keeps the operator's edit open.
    if (dialogs().question(QStringLiteral("要重新读取该记录吗？重新读取将放弃您的修改。"),
                           Dialogs::Icon::Question, Dialogs::Buttons::YesNo, Dialogs::Answer::No,
                           {}, this) != Dialogs::Answer::Yes)
        return;
    silently("the edit given up leaves nothing pending whatever the set says", [&] {
        records_->cancelUpdate();
    });
    // A row deleted meanwhile is reported as the navigator reports it.
    reportingFailure(this, [&] { records_->refresh(); });
    setMode(Browse);
}

void ArchiveWindow::deleteRecord()
{
    if (!hasRight(QStringLiteral("tag3"), QStringLiteral("删除档案"), true)) return;
    // The log entry is written before the question, so a declined delete is also logged.
    writeLog(QStringLiteral("删除档案"), true);
    if (dialogs().question(QStringLiteral("是否真的删除 '") + ui_->txtBanHao->text() + u'\'',
                           Dialogs::Icon::Warning, Dialogs::Buttons::YesNo, Dialogs::Answer::No, {},
                           this) != Dialogs::Answer::Yes)
        return;
    reportingFailure(
        this,
        [&] {
            // After removing, the next row becomes current; deleting the last of three rows hits
            // eof and wraps to row 1. An emptied set is left as it is.
            records_->remove();
            if (!records_->isEmpty()) {
                records_->moveNext();
                if (records_->eof()) records_->moveFirst();
            }
        },
        Dialogs::Icon::Critical);
    // Called even when the delete failed; an emptied set disables the row commands here.
    setMode(Browse);
}

std::optional<QString> ArchiveWindow::askLocateText()
{
    return dialogs().inputText(QStringLiteral("输入要查找的编号或名称:"), {}, false, {}, this);
}

void ArchiveWindow::locateAsked()
{
    const QString wanted = askLocateText().value_or(QString());
    // A cancelled or empty answer ends quietly.
    if (wanted.isEmpty()) return;
    // Compares the optional with false: only a search that ran and found nothing shows the
    // message.
    if (locate(wanted) == false)
        dialogs().message(QStringLiteral("没有找到编号或姓名为“%1”的档案。").arg(wanted),
                          Dialogs::Icon::Information, {}, this);
}

std::optional<bool> ArchiveWindow::locate(const QString& text)
{
    QString wanted = text;
    if (wanted.isEmpty()) wanted = askLocateText().value_or(QString());
    if (wanted.isEmpty()) return std::nullopt;
    // Outside browse mode the pending row is never left for a search.
    if (!records_ || mode_ != Browse) return false;

    std::optional<Recordset::Bookmark> remembered;
    silently("without a readable current row there is none to go back to", [&] {
        if (records_->hasCurrent()) remembered = records_->bookmark();
    });
    bool found = false;
    silently("a search the engine cannot run finds nothing", [&] {
        bool isNumber = false;
        const double number = wanted.trimmed().toDouble(&isNumber);
        // "nan" and "inf" read as numbers but are names to look for.
        isNumber = isNumber && std::isfinite(number);
        // "12" and "1e3" search 编号 for the integers 12 and 1000, "12.5" for the double 12.5, and
        // "Li*" matches 姓名 as a pattern.
        const Criteria criteria =
            isNumber ? Criteria::equals(QStringLiteral("编号"),
                                        number == static_cast<double>(static_cast<qint64>(number))
                                            ? QVariant(static_cast<qint64>(number))
                                            : QVariant(number))
                     : Criteria::like(QStringLiteral("姓名"), wanted);
        found = records_->findFirst(criteria);
    });
    // A failed search goes back to the row shown before; a found row stays current.
    if (!found && remembered) {
        silently("a row gone meanwhile leaves the window where the search ended",
                 [&] { records_->setBookmark(*remembered); });
    }
    showCurrentRow();
    return found;
}

void ArchiveWindow::listRecords()
{
    SelectStatement list;
    // The signal is sent only when the statement could be built.
    if (!reportingFailure(this, [&] { list = archiveListStatement(); })) return;
    emit listRequested(QStringLiteral("失业人员档案列表"), list);
}

void ArchiveWindow::askStartNumber()
{
    const Ui::ArchiveWindow& u = *ui_;
    const std::optional<QString> answer = dialogs().inputText(QStringLiteral("请输入初始单号:"),
                                                              QStringLiteral("0"), false, {}, this);
    // A cancelled dialog or a text with no leading number sets the proposal to 0, which leaves the
    // number box unchanged.
    nextNumber_ = answer ? leadingNumber(*answer) : 0;
    if (nextNumber_ != 0) u.txtBanHao->setText(QString::number(nextNumber_));
    u.cmdNew->setFocus(Qt::OtherFocusReason);
}

void ArchiveWindow::applyEntryRule()
{
    const Ui::ArchiveWindow& u = *ui_;
    // Does nothing while the birth picker is disabled, and uses the sex shown now, so changing the
    // sex later does not redo it.
    if (!u.dtpChuSheng->isEnabled()) return;
    const QVariant birth = dateValue(u.dtpChuSheng);
    if (birth.isNull()) return;
    setDateValue(
        u.dtpTuiXiu,
        entryRetirementDate(birth.toDateTime().date(), u.cboSex->currentText()).startOfDay());
}

void ArchiveWindow::choosePhoto(int index)
{
    Dialogs::FileRequest request;
    request.filters = {QStringLiteral("所有图片文件 (*.wmf *.bmp *.jpg *.gif)"),
                       QStringLiteral("所有文件 (*.*)")};
    const std::optional<QString> path = dialogs().openFile(request, this);
    // Cancelling the dialog leaves the box unchanged.
    if (!path) return;
    // Anything that is not a picture leaves the box as it was, silently; a
    // picture beyond the limits is refused with the reason.
    const PhotoFile chosen = readPhotoFile(*path);
    if (!chosen.refusal.isEmpty())
        return dialogs().message(chosen.refusal, Dialogs::Icon::Warning, {}, this);
    // The chosen bytes go to the box of the button that was clicked.
    photoBoxes_[index]->choose(chosen.bytes);
}

void ArchiveWindow::runRetirementSetup()
{
    QProgressBar* bar = ui_->Prb;
    auto progress = [bar](qint64 done, qint64 total) {
        bar->setRange(0, 1000);
        // Scaled to 0..1000 in qint64, so large counts cannot overflow int: 3 of 7 gives 428, and
        // a total of 0 shows a full bar.
        bar->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 1000);
        bar->show();
        bar->repaint();
        // Repaints without letting the operator click or type during the run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    auto showLast = [this] {
        if (!records_) return;
        // Cached values are dropped even when a row is pending; only the move and redisplay are
        // skipped.
        records_->dropCachedValues();
        // A row being entered or edited is left alone.
        if (mode_ != Browse) return;
        silently("the rows are shown as far as they can be read", [&] {
            if (!records_->isEmpty()) records_->moveLast();
        });
        showCurrentRow();
    };
    tolvane::runRetirementSetup(this, progress, showLast);
    bar->hide();
}

void ArchiveWindow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Reached only by keys not taken by an editor's filter. The key is accepted even when the
        // button is off, so it never reaches the parent.
        if (ui_->cmdNew->isEnabled()) ui_->cmdNew->click();
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape) {
        if (ui_->cmdCancel->isEnabled()) ui_->cmdCancel->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool ArchiveWindow::eventFilter(QObject* watched, QEvent* event)
{
    const Ui::ArchiveWindow& u = *ui_;
    // Every key released in the number box makes its number the next proposal.
    if (watched == u.txtBanHao && event->type() == QEvent::KeyRelease)
        nextNumber_ = leadingNumber(u.txtBanHao->text());
    if (watched == watchedFrame_) {
        if (event->type() == QEvent::WindowStateChange) {
            // A window of fixed size is never maximised: its controls would
            // float in the corner of an empty frame.
            auto* frame = static_cast<QWidget*>(watched);
            if (frame->isMaximized())
                QMetaObject::invokeMethod(
                    frame,
                    [this, frame] {
                        if (!frame->isMaximized()) return;
                        frame->showNormal();
                        focusWhereTheWorkIs();
                    },
                    Qt::QueuedConnection);
        }
        return QWidget::eventFilter(watched, event);
    }
    // Photo buttons are filtered too but never become the last editor; in browse mode nothing is
    // recorded.
    if (event->type() == QEvent::FocusIn && mode_ != Browse &&
        !qobject_cast<QPushButton*>(watched))
        lastEditor_ = static_cast<QWidget*>(watched);
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Ctrl+Enter is left to the editor. Plain Enter is always consumed, so in edit mode, where 新增
    // is disabled, it only commits a typed date.
    if (enter && !(key->modifiers() & Qt::ControlModifier)) {
        // A typed date is taken first; a refused one keeps the focus.
        if (auto* picker = qobject_cast<DatePicker*>(watched); picker && !picker->commitTypedText())
            return true;
        // A birth month confirmed with Enter counts as left.
        if (watched == u.dtpChuSheng) applyEntryRule();
        if (u.cmdNew->isEnabled()) u.cmdNew->click();
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        if (u.cmdCancel->isEnabled()) u.cmdCancel->click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ArchiveWindow::focusRefusedField()
{
    // A value the field cannot hold is put right where it was typed.
    if (QWidget* editor = fields_->refusedEditor()) {
        // Does nothing when no editor refused a value.
        editor->setFocus(Qt::OtherFocusReason);
        selectEditorText(editor);
    }
}

bool ArchiveWindow::event(QEvent* event)
{
    // The window may be put into its workspace frame after construction, so the frame is looked
    // for whenever the parent changes.
    if (event->type() == QEvent::ParentChange) watchFrame();
    return QWidget::event(event);
}

void ArchiveWindow::watchFrame()
{
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // The same frame is not filtered or connected twice.
    if (!frame || frame == watchedFrame_) return;
    watchedFrame_ = frame;
    frame->installEventFilter(this);
    connect(frame, &QMdiSubWindow::aboutToActivate, this, &ArchiveWindow::focusWhereTheWorkIs);
}

void ArchiveWindow::focusWhereTheWorkIs()
{
    // A click into the window has put the focus where it wanted it.
    if (QGuiApplication::mouseButtons() != Qt::NoButton &&
        isAncestorOf(QApplication::focusWidget()))
        return;
    const Ui::ArchiveWindow& u = *ui_;
    if (mode_ == Browse) {
        if (u.cmdNew->isEnabled()) u.cmdNew->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* target = lastEditor_;
    // A last editor that was deleted (the QPointer is then null), disabled or hidden is replaced
    // by the first usable editor in allEditors order.
    if (!target || !target->isEnabled() || !target->isVisibleTo(this)) {
        target = nullptr;
        for (QWidget* editor : fields_->allEditors())
            if (editor->isEnabled() && editor->isVisibleTo(this) &&
                editor->focusPolicy() != Qt::NoFocus) {
                target = editor;
                break;
            }
    }
    if (target) target->setFocus(Qt::OtherFocusReason);
}

bool ArchiveWindow::settlePending()
{
    // Browse mode, or no record set, has nothing to settle.
    if (mode_ == Browse || !records_) return true;
    // An unchanged row, including a new one that still has only its defaults, is dropped without
    // asking.
    if (!fields_->changed()) {
        cancelPending();
        return true;
    }
    // At the end of the desktop session nobody is there to answer: what can
    // be saved is saved.
    Dialogs::Answer answer = Dialogs::Answer::Yes;
    if (!session().unloading) {
        const QString text =
            mode_ == New
                ? QStringLiteral("正在新增的档案还没有保存。\n"
                                 "要保存吗？选“否”放弃这条档案，选“取消”回到档案录入。")
                : QStringLiteral("对这条档案的修改还没有保存。\n"
                                 "要保存吗？选“否”放弃修改，选“取消”回到档案录入。");
        answer = dialogs().question(text, Dialogs::Icon::Question, Dialogs::Buttons::YesNoCancel,
                                    Dialogs::Answer::Yes, {}, this);
    }
    switch (answer) {
    case Dialogs::Answer::Yes: {
        if (!DatePicker::commitTypedTextIn(this)) return false;
        // A new row is saved only if the required fields are filled; an edit is saved as it
        // stands.
        const bool saved = mode_ == New ? walk_.requiredFilled() && storeNew() : storeEdit();
        // At session end an unsaved row is dropped and the close still goes ahead; otherwise the
        // window stays open on it.
        if (!saved && session().unloading) cancelPending();
        return saved || session().unloading;
    }
    case Dialogs::Answer::No:
        cancelPending();
        return true;
    default:
        // Cancel keeps the window open with the row still pending.
        return false;
    }
}

void ArchiveWindow::closeEvent(QCloseEvent* event)
{
    // A row being entered or edited is saved, dropped or kept open as asked.
    if (!settlePending()) {
        event->ignore();
        return;
    }
    // Stored only when the close goes ahead.
    storeLargeItemBoxSetting();
    QWidget::closeEvent(event);
}

}  // namespace tolvane
