/*
 * The login dialog opens the data file, fills the operator list from the Name field of the
 * operators table, and lets an operator in once the chosen name is found and the typed password
 * verifies. OK stays disabled until chooseOperator finds the chosen name. confirm then checks the
 * password against the stored row and runs the checked start option. Entering sets the session's
 * operator, log rows and loggedIn. Repair and Restore close the database around the routine given
 * to setStartAction and then reopen it. The window registers itself as session().loginWindow, and
 * rejecting it sets session().unloading.
 */
#include "LoginWindow.h"
#include "ui_LoginWindow.h"

#include "DataFileOpening.h"
#include "MainFrame.h"
#include "Rights.h"
#include "Session.h"
#include "storage/DataFolder.h"
#include "storage/PasswordHash.h"
#include "storage/Schema.h"
#include "ui/AsteriskEcho.h"
#include "ui/Dialogs.h"
#include "ui/FillComboFromField.h"
#include "ui/ReportError.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace tolvane {

namespace {

// Sizes in twips, turned into pixels by twipsSize; applyHeight picks one of the two heights by
// expanded_.
constexpr int kWidth = 6165;
constexpr int kCollapsedHeight = 2145;
// The expanded window is 4550 twips high with its title bar of about 405.
constexpr int kExpandedHeight = 4145;

// Dialogs are owned by the main window's frame widget when a MainFrame is registered in the
// session, otherwise by fallback.
QWidget* dialogOwner(QWidget* fallback)
{
    MainFrame* frame = session().mainFrame;
    return frame ? frame->frameWidget() : fallback;
}

}  // namespace

LoginWindow::LoginWindow(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::LoginWindow>())
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // A list of fallback families, which a .ui font cannot hold.
    QFont f;
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"),
                   QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    f.setPointSizeF(10.5);
    setFont(f);
    ui_->setupUi(this);
    scaleDesignedGeometry(this);
    // txtId is the password box read by passwordMatches, so its typed characters are masked.
    setAsteriskEcho(ui_->txtId);
    // Indexed by StartAction: optDo0 is Enter, optDo1 Repair, optDo2 Restore, optDo3 Compact;
    // confirm walks this array in the same order.
    startOptions_ = {ui_->optDo0, ui_->optDo1, ui_->optDo2, ui_->optDo3};
    connectControls();
    // expanded_ starts false, so the window opens at the collapsed height.
    applyHeight();
    session().loginWindow = this;
}

LoginWindow::~LoginWindow() = default;

void LoginWindow::connectControls()
{
    // A user pick emits currentIndexChanged before activated. For example, if entry 1 is shown and
    // entry 2 is picked, this handler looks the operator up and sets the flag, and the activated
    // handler only clears it. If entry 2 is picked again, only activated fires, and with the flag
    // clear it does the lookup.
    connect(ui_->cboCZY, &QComboBox::currentIndexChanged, this, [this] {
        indexChangedSinceActivation_ = true;
        chooseOperator();
    });
    // Choosing the entry already shown looks the operator up again too.
    connect(ui_->cboCZY, &QComboBox::activated, this, [this] {
        if (!indexChangedSinceActivation_) chooseOperator();
        indexChangedSinceActivation_ = false;
    });
    connect(ui_->cmdOk, &QPushButton::clicked, this, &LoginWindow::confirm);
    connect(ui_->cmdCancel, &QPushButton::clicked, this, &LoginWindow::reject);
    connect(ui_->cmdOptions, &QPushButton::clicked, this, &LoginWindow::toggleOptions);
    ui_->cboCZY->setFocus();
}

void LoginWindow::setStartAction(StartAction action, std::function<void()> run)
{
    // Enter has no routine: confirm enters the system itself. An empty run disables the option, so
    // setStartAction(Repair, {}) greys out optDo1.
    if (action == Enter) return;
    actions_[action] = std::move(run);
    startOptions_[action]->setEnabled(static_cast<bool>(actions_[action]));
}

void LoginWindow::applyHeight()
{
    setFixedSize(twipsSize(kWidth, expanded_ ? kExpandedHeight : kCollapsedHeight));
}

void LoginWindow::toggleOptions()
{
    expanded_ = !expanded_;
    ui_->cmdOptions->setText(expanded_ ? QStringLiteral("∧") : QStringLiteral("∨"));
    applyHeight();
}

void LoginWindow::locateAndOpenDataFile()
{
    Session& s = session();
    SettingsStore& settings = s.settings();
    // On the first pass the stored path is tried. After a failure localPath is cleared, so every
    // later pass asks the user to locate the file.
    QString localPath = setting::dataPath(settings);
    for (;;) {
        if (!localPath.isEmpty()) {
            s.dataPath = setting::dataPath(settings);
        } else {
            // Appends the initial password from the settings to the title, on each pass through
            // this branch.
            setWindowTitle(windowTitle() + QStringLiteral("--初始密码为") +
                           setting::initialPassword(settings));
            closeSplash();
            dialogs().message(QStringLiteral("本机中未确定收费系统的数据库'dangan.dat',"
                                             "请在本机或在网络上定位数据库！"),
                              Dialogs::Icon::Information, {}, dialogOwner(this));
            Dialogs::FileRequest request;
            request.caption = QStringLiteral("打开");
            request.fileName = dataFolder() + QStringLiteral("/dangan.dat");
            request.filters = {QStringLiteral("数据文件 (*.dat)"),
                               QStringLiteral("所有文件 (*.*)")};
            request.acceptTypedNames = true;
            // Cancelling leaves the offered name, which is then tried.
            s.dataPath = dialogs().openFile(request, dialogOwner(this)).value_or(request.fileName);
        }

        QString pending;
        bool opened = false;
        try {
            // The offer may convert a file of the earlier format and return the converted file's
            // path, which replaces dataPath before opening.
            if (earlierFormatOffer_)
                if (const auto converted = earlierFormatOffer_(s.dataPath, dialogOwner(this)))
                    s.dataPath = *converted;
            // openSessionFile throws when the file cannot be opened at all, giving pending that
            // error's description. It returns false after reporting later failures itself, leaving
            // pending empty, so the question below is just "终止系统运行吗?".
            opened = openSessionFile();
        } catch (...) {
            pending = currentEngineError().description();
        }
        if (opened) break;
        // The desktop session is ending: no more locating.
        if (s.unloading) {
            QDialog::reject();
            return;
        }

        closeSplash();
        // Yes, the default, gives up and closes the window with unloading set. No goes round again
        // with the locate dialog.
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
    // Only a path that opened is stored, so the next start tries it first.
    setting::setDataPath(settings, s.dataPath);
    fillComboFromField(*s.operators, ui_->cboCZY, QStringLiteral("Name"));
    // Disabled until chooseOperator finds the operator picked from the freshly filled list.
    ui_->cmdOk->setEnabled(false);
}

namespace {
// The operator table; gone when a maintenance action could not reopen the
// data file, and then every step that needs it fails as an engine error.
Recordset& operators()
{
    Session& s = session();
    // Maintenance actions close the database and may fail to reopen it, leaving these pointers
    // empty.
    if (!s.database || !s.operators) throw objectInvalid();
    return *s.operators;
}
}  // namespace

void LoginWindow::chooseOperator()
{
    const QString name = ui_->cboCZY->currentText();
    // An empty name, as when no entry is chosen, does nothing and leaves OK as it is.
    if (name.isEmpty()) return;
    try {
        Recordset& users = operators();
        if (users.findFirst(Criteria::equals(QStringLiteral("Name"), name)))
            ui_->cmdOk->setEnabled(true);
        else
            refuseMissingOperator();
    } catch (...) {
        reportError();
    }
}

void LoginWindow::refuseMissingOperator()
{
    dialogs().beep();
    ui_->cmdOk->setEnabled(false);
    dialogs().message(QStringLiteral("没有找到操作员!"), Dialogs::Icon::Critical, {}, this);
}

std::optional<bool> LoginWindow::passwordMatches()
{
    Recordset& users = operators();
    // readStoredRow is given the row findFirst left current in chooseOperator, re-read as stored
    // now.
    if (!readStoredRow(users)) return std::nullopt;
    // PWD holds a hash, as changeOwnPassword stores it, so the typed text is verified against it
    // rather than compared.
    return verifyPassword(users.value(QStringLiteral("PWD")), ui_->txtId->text());
}

void LoginWindow::confirm()
{
    if (ui_->txtId->text().isEmpty()) {
        ui_->txtId->setFocus();
        return;
    }
    try {
        const std::optional<bool> matches = passwordMatches();
        // A row deleted elsewhere since it was chosen is refused like a name that was never found.
        if (!matches) return refuseMissingOperator();
        if (!*matches) {
            dialogs().beep();
            dialogs().message(QStringLiteral("密码错误!"), Dialogs::Icon::Critical, {}, this);
            ui_->txtId->setFocus();
            ui_->txtId->selectAll();
            return;
        }
        // Runs only the first checked option; with none checked, a correct password does nothing.
        for (int i = 0; i < 4; ++i) {
            if (!startOptions_[i]->isChecked()) continue;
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
    // Called for its check alone: it throws before any session field changes when the database or
    // operator table is gone.
    operators();
    s.operatorName = ui_->cboCZY->currentText();
    // writeLog appends its rows through this recordset.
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
    // The routine runs with the database closed, and the file is reopened after it. A throw from
    // openSessionFile reaches confirm's catch and is reported there.
    case Repair:
        s.closeDatabase();
        run();
        openSessionFile();
        break;
    case Restore:
        s.closeDatabase();
        // Cleared before the routine runs.
        s.backupMode = false;
        run();
        if (s.unloading) {  // the restore replaced the data file: the program ends
            QDialog::reject();
            return;
        }
        openSessionFile();
        break;
    case Compact:
    // Enter never gets here with a routine: setStartAction stores none for it, so run is empty and
    // returns above.
    case Enter:
        run();
        break;
    }
    // The reopened file's operator row is the one the next check reads.
    chooseOperator();
}

void LoginWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only a double-click on bare window space counts, not one on a control.
    if (childAt(event->position().toPoint())) return;
    // Clearing the stored path makes locateAndOpenDataFile ask for the file at once.
    setting::setDataPath(session().settings(), QString());
    locateAndOpenDataFile();
}

void LoginWindow::reject()
{
    // Cancel and the close button both set unloading, the same flag the locate loop and the
    // restore path check.
    session().unloading = true;
    QDialog::reject();
}

}  // namespace tolvane
