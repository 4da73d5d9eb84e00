#include "ArchiveWindow.h"

#include "ArchiveEditors.h"
#include "EditorAccess.h"
#include "ItemColumns.h"
#include "MemoEdit.h"
#include "PhotoBox.h"
#include "RecordNavigator.h"
#include "RetirementRules.h"
#include "session/OperationLog.h"
#include "session/Rights.h"
#include "session/Session.h"
#include "ui/Dialogs.h"
#include "ui/Icons.h"
#include "ui/Twips.h"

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
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <cmath>

namespace tolvane {

namespace {

constexpr int kFirstColumn = 495;
constexpr int kSecondColumn = 3900;
constexpr int kFirstRowTop = 1900;
constexpr int kRowStep = 435;
constexpr int kEditorOffset = 1310;

const QString kBigBoxKey = QStringLiteral("自定义项目显示");

// The number a text starts with (after blanks, with its sign), 0 when it
// starts with none: "500" and "500号" both give 500.
qint64 leadingNumber(const QString& text)
{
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

QString escapeMnemonic(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}

}  // namespace

ArchiveWindow::ArchiveWindow(QWidget* parent) : QWidget(parent), ui_(std::make_unique<ArchiveEditors>(this))
{
    setObjectName(QStringLiteral("fDangan"));
    setWindowTitle(QStringLiteral("档案录入"));
    setWindowIcon(toolbarIcon(5));
    setFixedSize(windowSize());

    ArchiveEditors& u = *ui_;
    auto number = [this] { return QString::number(nextNumber_); };
    auto visit = [](QWidget* e) { return FieldWalk::Step{e, true, {}}; };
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
        visit(u.txtItem[1]),
        visit(u.txtItem[2]),
        visit(u.txtItem[3]),
        visit(u.txtZhuZhi),
        visit(u.txtItem0),
        visit(u.txtBeiZhu),
    });
    connectCommands();
}

ArchiveWindow::~ArchiveWindow() = default;

QSize ArchiveWindow::windowSize()
{
    return twipsSize(13275, 9270);
}

QPoint ArchiveWindow::windowPosition()
{
    return twipsPoint(100, 50);
}

QString ArchiveWindow::executableName()
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.isEmpty() ? QString::fromUtf8(kProductTitle) : name;
}

void ArchiveWindow::connectCommands()
{
    ArchiveEditors& u = *ui_;
    connect(u.cmdNew, &QPushButton::clicked, this, &ArchiveWindow::newRecord);
    connect(u.cmdCancel, &QPushButton::clicked, this, &ArchiveWindow::cancelPending);
    connect(u.cmdDelete, &QPushButton::clicked, this, &ArchiveWindow::deleteRecord);
    connect(u.cmdEdit, &QPushButton::clicked, this, &ArchiveWindow::editRecord);
    connect(u.cmdFind, &QPushButton::clicked, this, [this] { locate({}); });
    connect(u.cmdPrint, &QPushButton::clicked, this, &ArchiveWindow::printRequested);
    connect(u.cmdSet, &QPushButton::clicked, this, &ArchiveWindow::runRetirementSetup);
    connect(u.cek, &QPushButton::toggled, this, &ArchiveWindow::applyBigBox);
    connect(u.cmdList, &QPushButton::clicked, this, &ArchiveWindow::listRecords);
    connect(u.cmdQuery, &QPushButton::clicked, this, &ArchiveWindow::queryRequested);
    connect(u.cmdStart, &QPushButton::clicked, this, &ArchiveWindow::askStartNumber);
    for (int i = 0; i < 4; ++i) {
        connect(u.cmdPhoto[i], &QPushButton::clicked, this, [this, i] { choosePhoto(i); });
        connect(u.Img[i], &PhotoBox::clicked, this,
                [this, i] { emit photoViewRequested(ui_->Img[i]->data()); });
    }

    connect(u.dta, &RecordNavigator::repositioned, this, &ArchiveWindow::showCurrentRow);
    connect(u.dta, &RecordNavigator::error, this,
            [this](const EngineError& e) { reportNavigatorError(e.number(), e.description()); });
    const std::pair<QKeySequence, void (RecordNavigator::*)()> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Home), &RecordNavigator::moveFirst},
        {QKeySequence(Qt::Key_PageUp), &RecordNavigator::movePrevious},
        {QKeySequence(Qt::Key_PageDown), &RecordNavigator::moveNext},
        {QKeySequence(Qt::CTRL | Qt::Key_End), &RecordNavigator::moveLast},
    };
    for (const auto& [sequence, move] : keys) {
        auto* s = new QShortcut(sequence, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, u.dta, move);
        navigatorKeys_ << s;
    }

    // Enter and Esc reach the window's commands from every editor, also from
    // those (drop-downs) that would otherwise keep the keys to themselves.
    for (QWidget* editor : u.allEditors()) editor->installEventFilter(this);

    // The retirement date follows the birth month whenever the picker is left,
    // confirmed or its calendar closes on a date.
    connect(u.dtpChuSheng, &QDateEdit::editingFinished, this, &ArchiveWindow::applyEntryRule);
    connect(u.dtpChuSheng->calendarWidget(), &QCalendarWidget::clicked, this,
            &ArchiveWindow::applyEntryRule, Qt::QueuedConnection);
    connect(u.dtpChuSheng->calendarWidget(), &QCalendarWidget::activated, this,
            &ArchiveWindow::applyEntryRule, Qt::QueuedConnection);
}

bool ArchiveWindow::load()
{
    Session& s = session();
    ArchiveEditors& u = *ui_;
    try {
        move(windowPosition());
        nextNumber_ =
            leadingNumber(s.settings().read(executableName(), QStringLiteral("system"),
                                            QStringLiteral("DanHao"), QStringLiteral("0")));
        if (!s.database) throw objectInvalid();
        // The data file itself must still be there, not only our connection to it.
        if (!s.dataPath.isEmpty() && !QFileInfo::exists(s.dataPath))
            throw fileNotFound(s.dataPath);
        rs_ = Recordset::open(*s.database, QStringLiteral("dangan"));
        u.dta->setRecordset(rs_.get());
        if (!rs_->isEmpty()) rs_->moveLast();
        s.printSetupRow = Recordset::open(*s.database, QStringLiteral("PrintSetup"));
        s.itemNames = Recordset::open(*s.database, QStringLiteral("Item"));
        loadItemNames();
        rsDisplayFlags_ =
            Recordset::open(*s.database, QStringLiteral("dangansetup"), Recordset::Type::Snapshot);
        const bool bigBox =
            s.settings().read(QString::fromUtf8(kProductTitle), QStringLiteral("System"),
                              kBigBoxKey, QStringLiteral("0")) == QStringLiteral("1");
        u.cek->setChecked(bigBox);
        applyBigBox(bigBox);
    } catch (const EngineError& e) {
        dialogs().message(QString::number(e.number()) + u'\n' + e.description(),
                          Dialogs::Icon::Warning, {}, this);
        if (e.number() == engine_error::kFileNotFound) emit mainWindowCloseRequested();
        return false;
    }
    arrangeFields();
    if (!u.lblitem[0]->isHidden()) {
        u.lblitem[1]->hide();
        u.txtItem[1]->hide();
    }
    setMode(Browse);
    return true;
}

void ArchiveWindow::loadItemNames()
{
    ArchiveEditors& u = *ui_;
    Recordset& names = *session().itemNames;
    for (int i = 1; i <= 5; ++i) u.lblitem[i]->setText(ArchiveEditors::defaultItemCaption(i));
    if (!names.isEmpty()) {
        int i = 1;
        for (names.moveFirst(); !names.eof() && i <= 5; names.moveNext(), ++i) {
            if (names.value(QStringLiteral("Item")).toString() == customItemKey(i))
                u.lblitem[i]->setText(names.value(QStringLiteral("项目名称")).toString());
        }
    }
    const QString first = u.lblitem[1]->text();
    u.lblitem[0]->setText(first);
    u.txtItem0->setToolTip(QStringLiteral("提示：") + first +
                           QStringLiteral("可以输入100个中文字"));
    u.cek->setText(escapeMnemonic(first));
}

void ArchiveWindow::applyBigBox(bool shown)
{
    ui_->lblitem[0]->setVisible(shown);
    ui_->txtItem0->setVisible(shown);
}

bool ArchiveWindow::flagSet(const QString& flag)
{
    if (!rsDisplayFlags_) return false;
    const QVariant v = rsDisplayFlags_->value(flag);
    return !v.isNull() && v.toBool();
}

void ArchiveWindow::placeField(const QString& flag, QLabel* label, QWidget* editor)
{
    if (!flagSet(flag)) {
        label->hide();
        editor->hide();
        return;
    }
    const bool address = flag == QStringLiteral("家庭住址");
    if (column_ != kFirstColumn) {
        column_ = kFirstColumn;
        rowTop_ += kRowStep;
    } else if (!address) {
        column_ = kSecondColumn;
    } else {
        rowTop_ += kRowStep;
    }
    label->move(twipsPoint(column_ - ArchiveEditors::kLabelSpill, rowTop_ + 50));
    editor->move(twipsPoint(column_ + kEditorOffset, rowTop_));
    if (!address)
        editor->resize(twips(column_ == kFirstColumn ? ArchiveEditors::kLeftEditorWidth
                                                     : ArchiveEditors::kRightEditorWidth),
                       editor->height());
    label->show();
    editor->show();
}

void ArchiveWindow::arrangeFields()
{
    ArchiveEditors& u = *ui_;
    column_ = kFirstColumn;
    rowTop_ = kFirstRowTop;
    try {
        const std::pair<const char*, QWidget*> fields[] = {
            {"学历", u.cboXueLi},
            {"工作时间", u.dtpGongZuo},
            {"失业原因", u.cboShiYuYuanYing},
            {"原单位", u.txtDanWei},
            {"退休日期", u.dtpTuiXiu},
            {"调档时间", u.dtpDiaoDangShiJian},
            {"调档原因", u.txtDiaoDangYuanYing},
            {"接档人", u.txtJieDangRen},
            {"联系电话", u.txtDianHua},
        };
        for (const auto& [flag, editor] : fields)
            placeField(QString::fromUtf8(flag), u.labelOf(editor), editor);
        Recordset& names = *session().itemNames;
        const int from = u.txtItem0->isHidden() ? 1 : 2;
        for (int i = from; i <= 5; ++i) {
            if (names.findFirst(Criteria::equals(QStringLiteral("Item"), customItemKey(i)))) {
                placeField(names.value(QStringLiteral("Item")).toString(), u.lblitem[i],
                           u.txtItem[i]);
            } else {
                // An item without a name row has no place in the grid.
                u.lblitem[i]->hide();
                u.txtItem[i]->hide();
            }
        }
        placeField(QStringLiteral("家庭住址"), u.labelOf(u.txtZhuZhi), u.txtZhuZhi);
        const bool photo = flagSet(QStringLiteral("照片"));
        u.cmdPhoto[0]->setVisible(photo);
        u.Img[0]->setVisible(photo);
    } catch (const EngineError& e) {
        dialogs().message(e.description(), Dialogs::Icon::Warning, {}, this);
    }
}

void ArchiveWindow::setControlsEnabled(bool on)
{
    ui_->setControlsEnabled(on);
}

void ArchiveWindow::setMode(int mode)
{
    ArchiveEditors& u = *ui_;
    mode_ = static_cast<Mode>(mode);
    const bool browse = mode_ == Browse;
    setControlsEnabled(!browse);
    bool hasRows = true;
    if (browse) {
        u.cmdNew->setText(QStringLiteral("新增 &A"));
        u.cmdEdit->setText(QStringLiteral("修改 &E"));
        showCurrentRow();
        try {
            if (rs_) hasRows = rs_->count() != 0;
        } catch (const EngineError&) {
        }
    } else {
        u.dta->setCaption(mode_ == New ? QStringLiteral("正在增加记录...")
                                       : QStringLiteral("正在修改记录..."));
        if (mode_ == New)
            u.cmdNew->setText(QStringLiteral("确定 &O"));
        else
            u.cmdEdit->setText(QStringLiteral("确定 &O"));
    }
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
        u.applyEditLocks([](const QString& right) { return hasRight(right, right, false); });
}

void ArchiveWindow::showCurrentRow()
{
    if (!rs_) return;
    bool reported = false;
    ui_->showRow(*rs_, [this, &reported](int number, const QString& description) {
        if (!reported) reportNavigatorError(number, description);
        reported = true;
    });
    refreshCaption();
}

void ArchiveWindow::refreshCaption()
{
    int count = 0;
    int position = -1;
    try {
        count = rs_->count();
        position = rs_->absolutePosition();
    } catch (const EngineError&) {
    }
    ui_->dta->setCaption(QStringLiteral("共:%1 个档案；第 %2个").arg(count).arg(position + 1));
}

void ArchiveWindow::reportNavigatorError(int number, const QString& description)
{
    if (number == engine_error::kItemNotFound) return;
    dialogs().message(description, Dialogs::Icon::Warning, {}, this);
}

void ArchiveWindow::storeNextNumber()
{
    session().settings().write(executableName(), QStringLiteral("system"), QStringLiteral("DanHao"),
                               QString::number(nextNumber_));
}

void ArchiveWindow::storeBigBoxSetting()
{
    session().settings().write(QString::fromUtf8(kProductTitle), QStringLiteral("System"),
                               kBigBoxKey,
                               ui_->cek->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    bigBoxStored_ = true;
}

void ArchiveWindow::newRecord()
{
    if (mode_ == New) return confirmNew();
    if (mode_ != Browse || !rs_) return;
    ArchiveEditors& u = *ui_;
    try {
        rs_->addNew();
    } catch (const EngineError& e) {
        dialogs().message(e.description(), Dialogs::Icon::Warning, {}, this);
        return;
    }
    // The new row is empty, except that the start of work keeps what the
    // picker showed: people entered together often started work together.
    u.clear(true);
    clearVisitMarks();
    setMode(New);
    const QDate today = session().now().date();
    u.txtBanHao->clear();
    ArchiveEditors::setDateValue(u.dtpDate, today.startOfDay());
    ArchiveEditors::setDateValue(u.dtpTuiXiu, QDate(9999, 12, 31).startOfDay());
    ArchiveEditors::setDateValue(u.dtpChuSheng, QDate(1970, 1, 1).startOfDay());
    ArchiveEditors::setDateValue(u.dtpDiaoDangShiJian, today.startOfDay());
}

void ArchiveWindow::confirmNew()
{
    if (!canSave()) return;
    ArchiveEditors& u = *ui_;
    try {
        u.writeRow(*rs_, true);
        rs_->update();
    } catch (const EngineError& e) {
        if (e.number() != engine_error::kDuplicateKey) {
            dialogs().message(e.description(), Dialogs::Icon::Warning, {}, this);
            return;
        }
        dialogs().message(QStringLiteral("此号码已存在!"), Dialogs::Icon::Information, {}, this);
        ++nextNumber_;
        u.txtBanHao->setText(QString::number(nextNumber_));
        storeNextNumber();
        u.txtBanHao->setFocus(Qt::OtherFocusReason);
        u.txtBanHao->selectAll();
        return;
    }
    try {
        rs_->setBookmark(rs_->lastModified());
    } catch (const EngineError&) {
    }
    ++nextNumber_;
    storeNextNumber();
    setMode(Browse);
    ++enteredCount_;
    u.lbltip->setText(QStringLiteral("本次已录入%1人。").arg(enteredCount_));
}

void ArchiveWindow::cancelPending()
{
    try {
        if (rs_) rs_->cancelUpdate();
    } catch (const EngineError&) {
    }
    setMode(Browse);
    ui_->cmdCancel->setEnabled(false);
}

void ArchiveWindow::editRecord()
{
    bool any = false;
    for (int tag : {2, 5, 6, 7, 8, 9, 10, 11})
        any = hasRight(QStringLiteral("tag%1").arg(tag), QString(), false) || any;
    if (!any) {
        dialogs().message(QStringLiteral("对不起，您无修改档案权限!请通过管理员为您设置该权限!"),
                          Dialogs::Icon::Critical, {}, this);
        return;
    }
    if (mode_ == Browse) {
        if (!rs_) return;
        setMode(Edit);
        try {
            rs_->edit();
        } catch (const EngineError& e) {
            dialogs().message(e.description(), Dialogs::Icon::Warning, {}, this);
            setMode(Browse);
        }
        return;
    }
    if (mode_ != Edit) return;
    ArchiveEditors& u = *ui_;
    u.cmdEdit->setText(QStringLiteral("修改 &E"));
    try {
        u.writeRow(*rs_, false);
        rs_->update();
    } catch (const EngineError& e) {
        // The edit stays open, so the operator can put it right and confirm again.
        u.cmdEdit->setText(QStringLiteral("确定 &O"));
        dialogs().message(e.description(), Dialogs::Icon::Warning, {}, this);
        return;
    }
    setMode(Browse);
}

void ArchiveWindow::deleteRecord()
{
    if (!hasRight(QStringLiteral("tag3"), QStringLiteral("删除档案"), true)) return;
    writeLog(QStringLiteral("删除档案"), true);
    if (dialogs().question(QStringLiteral("是否真的删除 '") + ui_->txtBanHao->text() + u'\'',
                           Dialogs::Icon::Warning, Dialogs::Buttons::YesNo, Dialogs::Answer::No, {},
                           this) != Dialogs::Answer::Yes)
        return;
    try {
        rs_->remove();
        if (!rs_->isEmpty()) {
            rs_->moveNext();
            if (rs_->eof()) rs_->moveFirst();
        }
    } catch (const EngineError& e) {
        dialogs().message(e.description(), Dialogs::Icon::Critical, {}, this);
    }
    setMode(Browse);
}

std::optional<bool> ArchiveWindow::locate(const QString& text)
{
    QString wanted = text;
    if (wanted.isEmpty())
        wanted = dialogs()
                     .inputText(QStringLiteral("输入要查找的编号或名称:"), {}, false, {}, this)
                     .value_or(QString());
    if (wanted.isEmpty()) return std::nullopt;
    if (!rs_ || mode_ != Browse) return false;

    std::optional<Recordset::Bookmark> remembered;
    try {
        if (rs_->hasCurrent()) remembered = rs_->bookmark();
    } catch (const EngineError&) {
    }
    bool found = false;
    try {
        bool isNumber = false;
        const double number = wanted.trimmed().toDouble(&isNumber);
        // "nan" and "inf" read as numbers but are names to look for.
        isNumber = isNumber && std::isfinite(number);
        const Criteria criteria =
            isNumber ? Criteria::equals(QStringLiteral("编号"),
                                        number == static_cast<double>(static_cast<qint64>(number))
                                            ? QVariant(static_cast<qint64>(number))
                                            : QVariant(number))
                     : Criteria::like(QStringLiteral("姓名"), wanted);
        found = rs_->findFirst(criteria);
    } catch (const EngineError&) {
        found = false;
    }
    if (!found && remembered) {
        try {
            rs_->setBookmark(*remembered);
        } catch (const EngineError&) {
        }
    }
    showCurrentRow();
    return found;
}

void ArchiveWindow::listRecords()
{
    QString columns;
    try {
        columns = buildItemColumns();
    } catch (const EngineError& e) {
        dialogs().message(e.description(), Dialogs::Icon::Warning, {}, this);
        return;
    }
    emit listRequested(
        QStringLiteral("失业人员档案列表"),
        QStringLiteral("SELECT 编号,姓名,性别,身份证号,出生年月,交档时间 AS 存档时间,") + columns +
            QStringLiteral("备注 FROM dangan Order By 编号"));
}

void ArchiveWindow::askStartNumber()
{
    ArchiveEditors& u = *ui_;
    const std::optional<QString> answer = dialogs().inputText(QStringLiteral("请输入初始单号:"),
                                                              QStringLiteral("0"), false, {}, this);
    nextNumber_ = answer ? leadingNumber(*answer) : 0;
    if (nextNumber_ != 0) u.txtBanHao->setText(QString::number(nextNumber_));
    u.cmdNew->setFocus(Qt::OtherFocusReason);
}

void ArchiveWindow::applyEntryRule()
{
    ArchiveEditors& u = *ui_;
    if (!u.dtpChuSheng->isEnabled()) return;
    const QVariant birth = ArchiveEditors::dateValue(u.dtpChuSheng);
    if (birth.isNull()) return;
    ArchiveEditors::setDateValue(
        u.dtpTuiXiu,
        entryRetirementDate(birth.toDateTime().date(), u.cboSex->currentText()).startOfDay());
}

void ArchiveWindow::choosePhoto(int index)
{
    Dialogs::FileRequest request;
    request.filters = {QStringLiteral("所有图片文件 (*.wmf *.bmp *.jpg *.gif)"),
                       QStringLiteral("所有文件 (*.*)")};
    const std::optional<QString> path = dialogs().openFile(request, this);
    if (!path) return;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) return;
    // Anything that is not a picture leaves the box as it was, silently.
    ui_->Img[index]->choose(file.readAll());
}

void ArchiveWindow::runRetirementSetup()
{
    QProgressBar* bar = ui_->Prb;
    auto progress = [bar](qint64 done, qint64 total) {
        bar->setRange(0, 1000);
        bar->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 1000);
        bar->show();
        bar->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    auto showLast = [this] {
        if (!rs_) return;
        rs_->dropCachedValues();
        // A row being entered or edited is left alone.
        if (mode_ != Browse) return;
        try {
            if (!rs_->isEmpty()) rs_->moveLast();
        } catch (const EngineError&) {
        }
        showCurrentRow();
    };
    tolvane::runRetirementSetup(this, progress, showLast);
    bar->hide();
}

void ArchiveWindow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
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
    ArchiveEditors& u = *ui_;
    // Every key released in the number box makes its number the next proposal.
    if (watched == u.txtBanHao && event->type() == QEvent::KeyRelease)
        nextNumber_ = leadingNumber(u.txtBanHao->text());
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && !(key->modifiers() & Qt::ControlModifier)) {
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

void ArchiveWindow::closeEvent(QCloseEvent* event)
{
    storeBigBoxSetting();
    QWidget::closeEvent(event);
}

}  // namespace tolvane
