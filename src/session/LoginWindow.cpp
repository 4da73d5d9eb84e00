#include "LoginWindow.h"

#include "DataFileOpening.h"
#include "MainFrame.h"
#include "Session.h"
#include "storage/PasswordHash.h"
#include "storage/Schema.h"
#include "ui/AsteriskEcho.h"
#include "ui/Dialogs.h"
#include "ui/FillComboFromField.h"
#include "ui/ReportError.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace tolvane {

namespace {

constexpr int kWidth = 6165;
constexpr int kCollapsedHeight = 2145;
// The expanded window is 4550 twips high with its title bar of about 405.
constexpr int kExpandedHeight = 4145;

template <typename W>
W* place(W* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromUtf8(name));
    widget->setGeometry(twipsRect(left, top, width, height));
    return widget;
}

QWidget* dialogOwner(QWidget* fallback)
{
    MainFrame* frame = session().mainFrame;
    return frame ? frame->frameWidget() : fallback;
}

}  // namespace

LoginWindow::LoginWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fEnter"));
    setWindowTitle(QStringLiteral("系统登录"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont f;
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                   QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    f.setPointSizeF(10.5);
    setFont(f);
    buildControls();
    applyHeight();
    session().loginWindow = this;
}

LoginWindow::~LoginWindow() = default;

void LoginWindow::buildControls()
{
    frame1_ = place(new QGroupBox(QStringLiteral("操作员"), this), "Frame1", 120, 60, 4395, 1455);
    place(new QLabel(QStringLiteral("操作员:"), frame1_), "Label1", 240, 390, 900, 330);
    cboCZY_ = place(new QComboBox(frame1_), "cboCZY", 1140, 330, 3015, 375);
    cboCZY_->setEditable(false);
    place(new QLabel(QStringLiteral("密  码:"), frame1_), "Label2", 240, 915, 900, 330);
    txtId_ = place(new QLineEdit(frame1_), "txtId", 1140, 855, 3015, 375);
    setAsteriskEcho(txtId_);

    cmdOk_ = place(new QPushButton(QStringLiteral("确定 &O"), this), "cmdOk", 4680, 150, 1335, 405);
    cmdOk_->setDefault(true);
    cmdOk_->setEnabled(false);
    cmdCancel_ =
        place(new QPushButton(QStringLiteral("取消 &C"), this), "cmdCancel", 4680, 645, 1335, 405);
    cmdCancel_->setAutoDefault(false);
    cmdOptions_ =
        place(new QPushButton(QStringLiteral("∨"), this), "cmdOptions", 4680, 1140, 1335, 375);
    cmdOptions_->setAutoDefault(false);

    lblPath_ =
        place(new QLabel(QStringLiteral("连接方式："), this), "lblPath", 120, 1575, 5925, 525);
    lblPath_->setWordWrap(true);
    lblPath_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    frame2_ =
        place(new QGroupBox(QStringLiteral("选择操作"), this), "Frame2", 120, 2160, 5925, 1845);
    const char* captions[] = {"进入系统工作；", "修复影射系统数据；", "从备份数据中恢复数据。",
                              "压缩修复数据。"};
    const char* names[] = {"optDo0", "optDo1", "optDo2", "optDo3"};
    for (int i = 0; i < 4; ++i) {
        optDo_[i] = place(new QRadioButton(QString::fromUtf8(captions[i]), frame2_), names[i], 360,
                          330 + i * 360, 5200, 330);
        optDo_[i]->setEnabled(i == Enter);
    }
    optDo_[Enter]->setChecked(true);

    setTabOrder(cboCZY_, txtId_);
    setTabOrder(txtId_, cmdOk_);
    setTabOrder(cmdOk_, cmdCancel_);
    setTabOrder(cmdCancel_, cmdOptions_);
    setTabOrder(cmdOptions_, optDo_[0]);

    connect(cboCZY_, &QComboBox::currentIndexChanged, this, [this] {
        indexChangedSinceActivation_ = true;
        chooseOperator();
    });
    // Choosing the entry already shown looks the operator up again too.
    connect(cboCZY_, &QComboBox::activated, this, [this] {
        if (!indexChangedSinceActivation_) chooseOperator();
        indexChangedSinceActivation_ = false;
    });
    connect(cmdOk_, &QPushButton::clicked, this, &LoginWindow::confirm);
    connect(cmdCancel_, &QPushButton::clicked, this, &LoginWindow::reject);
    connect(cmdOptions_, &QPushButton::clicked, this, &LoginWindow::toggleOptions);
    cboCZY_->setFocus();
}

void LoginWindow::setStartAction(StartAction action, std::function<void()> run)
{
    if (action == Enter) return;
    actions_[action] = std::move(run);
    optDo_[action]->setEnabled(static_cast<bool>(actions_[action]));
}

void LoginWindow::applyHeight()
{
    setFixedSize(twipsSize(kWidth, expanded_ ? kExpandedHeight : kCollapsedHeight));
}

void LoginWindow::toggleOptions()
{
    expanded_ = !expanded_;
    cmdOptions_->setText(expanded_ ? QStringLiteral("∧") : QStringLiteral("∨"));
    applyHeight();
}

void LoginWindow::locateAndOpenDataFile()
{
    Session& s = session();
    SettingsStore& settings = s.settings();
    QString localPath = setting::dataPath(settings);
    for (;;) {
        if (!localPath.isEmpty()) {
            s.dataPath = setting::dataPath(settings);
        } else {
            setWindowTitle(windowTitle() + QStringLiteral("--初始密码为") +
                           setting::initialPassword(settings));
            closeSplash();
            dialogs().message(QStringLiteral("本机中未确定收费系统的数据库'dangan.dat',"
                                             "请在本机或在网络上定位数据库！"),
                              Dialogs::Icon::Information, {}, dialogOwner(this));
            Dialogs::FileRequest request;
            request.caption = QStringLiteral("打开");
            request.fileName =
                QCoreApplication::applicationDirPath() + QStringLiteral("/dangan.dat");
            request.filters = {QStringLiteral("数据文件 (*.dat)"),
                               QStringLiteral("所有文件 (*.*)")};
            request.acceptTypedNames = true;
            // Cancelling leaves the offered name, which is then tried.
            s.dataPath = dialogs().openFile(request, dialogOwner(this)).value_or(request.fileName);
        }

        QString pending;
        bool opened = false;
        try {
            opened = openSessionFile();
        } catch (...) {
            pending = currentEngineError().description();
        }
        if (opened) break;

        closeSplash();
        const auto answer = dialogs().question(pending + QStringLiteral("终止系统运行吗?"),
                                               Dialogs::Icon::Warning, Dialogs::Buttons::YesNo,
                                               Dialogs::Answer::Yes, {}, dialogOwner(this));
        if (answer == Dialogs::Answer::Yes) {
            s.unloading = true;
            QDialog::reject();
            return;
        }
        localPath.clear();
    }
    setting::setDataPath(settings, s.dataPath);
    fillComboFromField(*s.operators, cboCZY_, QStringLiteral("Name"));
    cmdOk_->setEnabled(false);
}

namespace {
// The operator table; gone when a maintenance action could not reopen the
// data file, and then every step that needs it fails as an engine error.
Recordset& operators()
{
    Session& s = session();
    if (!s.database || !s.operators) throw objectInvalid();
    return *s.operators;
}
}  // namespace

void LoginWindow::chooseOperator()
{
    const QString name = cboCZY_->currentText();
    if (name.isEmpty()) return;
    try {
        Recordset& users = operators();
        if (users.findFirst(Criteria::equals(QStringLiteral("Name"), name))) {
            cmdOk_->setEnabled(true);
        } else {
            dialogs().beep();
            cmdOk_->setEnabled(false);
            dialogs().message(QStringLiteral("没有找到操作员!"), Dialogs::Icon::Critical, {}, this);
        }
    } catch (...) {
        reportError();
    }
}

bool LoginWindow::passwordMatches()
{
    return verifyPassword(operators().value(QStringLiteral("PWD")), txtId_->text());
}

void LoginWindow::confirm()
{
    if (txtId_->text().isEmpty()) {
        txtId_->setFocus();
        return;
    }
    try {
        if (!passwordMatches()) {
            dialogs().beep();
            dialogs().message(QStringLiteral("密码错误!"), Dialogs::Icon::Critical, {}, this);
            txtId_->setFocus();
            txtId_->selectAll();
            return;
        }
        for (int i = 0; i < 4; ++i) {
            if (!optDo_[i]->isChecked()) continue;
            if (i == Enter)
                enterSystem();
            else
                runMaintenance(static_cast<StartAction>(i));
            return;
        }
    } catch (...) {
        reportError();
    }
}

void LoginWindow::enterSystem()
{
    Session& s = session();
    operators();
    s.operatorName = cboCZY_->currentText();
    s.logRows = Recordset::open(*s.database, QString::fromUtf8(schema::kLogTable));
    if (s.mainFrame) s.mainFrame->setStatusText(3, s.operatorName);
    s.loggedIn = true;
    accept();
}

void LoginWindow::runMaintenance(StartAction action)
{
    Session& s = session();
    const auto& run = actions_[action];
    if (!run) return;
    switch (action) {
    case Repair:
        s.closeDatabase();
        run();
        openSessionFile();
        break;
    case Restore:
        s.closeDatabase();
        s.backupMode = false;
        run();
        if (s.unloading) {  // the restore replaced the data file: the program ends
            QDialog::reject();
            return;
        }
        openSessionFile();
        break;
    case Compact:
    case Enter:
        run();
        break;
    }
    // The reopened file's operator row is the one the next check reads.
    chooseOperator();
}

void LoginWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (childAt(event->position().toPoint())) return;
    setting::setDataPath(session().settings(), QString());
    locateAndOpenDataFile();
}

void LoginWindow::reject()
{
    session().unloading = true;
    QDialog::reject();
}

}  // namespace tolvane
