/*
 * Runs the whole program the way a user would, through ProgramRuns. Each start builds a fresh
 * Startup over a session whose settings live in a temporary folder. Message and file dialogs take
 * their answers in turn from the queue on ScriptedDialogs, and the login window is filled in from
 * a modal watch. A test queues its answers before start, then checks the texts shown, the stored
 * data path and the Startup state. Most tests that reach Working end by closing the main window,
 * with Yes queued for the exit question.
 */
#include "Modal.h"
#include "TestData.h"
#include "app/SplashWindow.h"
#include "app/Startup.h"
#include "archive/ArchiveWindow.h"
#include "maintenance/BackupWindow.h"
#include "maintenance/MaintenancePaths.h"
#include "session/LoginWindow.h"
#include "shell/MainWindow.h"
#include "storage/DataFile.h"
#include "storage/DataKey.h"
#include "storage/PasswordHash.h"
#include "storage/EngineError.h"
#include "ui/Icons.h"
#include "ui_ArchiveWindow.h"
#include "ui_LoginWindow.h"
#include "ui_SplashWindow.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace tolvane;
using Kind = test::ScriptedDialogs::Kind;
using State = Startup::State;

namespace {

// What the login window looked like when it showed.
struct LoginSeen {
    // This stays false when the program ended before any login window appeared, for example after
    // a Yes to the question whether to end.
    bool shown = false;
    QString caption;
    QString path;
    QStringList operators;
    // The maintenance start actions that can be chosen.
    QStringList actions;
};

// Whole runs of the program over a settings folder of its own, as a user
// would start it again and again.
class ProgramRuns {
public:
    // The session reads and writes settings only in the temporary folder. It is installed as the
    // current session for as long as the fixture lives.
    ProgramRuns() : session_(std::make_unique<Session>(SettingsStore(settings_.path())))
    {
        Session::install(session_.get());
        // The test files use the built-in key; the notice about it has tests
        // of its own.
        session_->settings().write("Tolvane", "App", "BuiltInKeyNoticeShown", "1");
    }
    // Startup is dropped first, while the session it ran under is still installed.
    // install(nullptr) comes last, so no later test reaches a deleted session.
    ~ProgramRuns()
    {
        startup_.reset();
        session_.reset();
        Session::install(nullptr);
    }
    Session& session() { return *session_; }
    test::ScriptedDialogs& dialogs() { return dialogs_; }
    Startup& startup() { return *startup_; }

    // Starts the program afresh; at the login, types password for operator
    // (an empty operator cancels). Returns once the program has ended or an
    // operator is at work.
    // beforeOk runs in the login just before the confirmation (to choose a
    // start action).
    LoginSeen start(const QString& operatorName = {}, const QString& password = {},
                    std::function<void(LoginWindow*)> beforeOk = {})
    {
        LoginSeen seen;
        // The previous run's Startup is destroyed before the new one is made. The session flags
        // are cleared, so each start begins as a fresh launch over the same settings.
        startup_.reset();
        session_->loggedIn = session_->unloading = false;
        // Another modal window first (the progress of an upgrade) is let be:
        // the watch goes on for the login.
        std::function<void(QWidget*)> atLogin;
        // atLogin is captured by reference so that it can re-arm itself with whenModal for a modal
        // window that is not the login. The operator, password and beforeOk are copied in.
        atLogin = [&, operatorName, password, beforeOk](QWidget* modal) {
            auto* login = qobject_cast<LoginWindow*>(modal);
            if (!login) {
                test::whenModal(atLogin);
                return;
            }
            seen.shown = true;
            seen.caption = login->windowTitle();
            const Ui::LoginWindow& ui = login->ui();
            seen.path = ui.lblPath->text();
            for (int i = 0; i < ui.cboCZY->count(); ++i) seen.operators << ui.cboCZY->itemText(i);
            for (QRadioButton* option : {ui.optDo0, ui.optDo1, ui.optDo2, ui.optDo3})
                if (option->isEnabled()) seen.actions << option->text();
            // An empty operator name clicks Cancel, which ends the run, as
            // CancelOnTheLoginEndsWithoutTheExitQuestion checks.
            if (operatorName.isEmpty()) {
                QTest::mouseClick(ui.cmdCancel, Qt::LeftButton);
                return;
            }
            // For a name not in the list, findText gives -1, which leaves no operator selected.
            ui.cboCZY->setCurrentIndex(ui.cboCZY->findText(operatorName));
            ui.txtId->setText(password);
            if (beforeOk) beforeOk(login);
            QTest::mouseClick(ui.cmdOk, Qt::LeftButton);
        };
        // The watch lives until start returns, so it covers every modal window the new Startup
        // opens.
        auto watch = test::watchModal(atLogin);
        startup_ = std::make_unique<Startup>();
        startup_->start();
        waitFor({State::Working, State::Ended});
        return seen;
    }
    void waitFor(std::initializer_list<State> states)
    {
        // qWaitFor keeps processing events for up to 10 seconds. A timeout is recorded as a
        // non-fatal failure, and the caller goes on.
        const bool settled = QTest::qWaitFor(
            [&] {
                return std::find(states.begin(), states.end(), startup_->state()) != states.end();
            },
            10000);
        EXPECT_TRUE(settled) << "the program did not settle";
    }
    QString storedPath() { return setting::dataPath(session_->settings()); }

private:
    QTemporaryDir settings_;
    test::ScriptedDialogs dialogs_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<Startup> startup_;
};

// The first message of a start that has no stored data path.
const QString kLocate =
    QStringLiteral("本机中未确定收费系统的数据库'dangan.dat',请在本机或在网络上定位数据库！");
const QString kEnd = QStringLiteral("终止系统运行吗?");

// The file the open dialog offers by default, next to the running executable, which here is the
// test binary.
QString presetFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/dangan.dat");
}

}  // namespace

// The first start has no stored path, so it asks for the file, stores the answer and adds the
// password hint to the caption. The second start reads the stored path and shows no dialog at all.
TEST(Startup, FirstStartLocatesTheFileAndTheNextGoesStraightToTheLogin)
{
    test::TempDataFile file;
    ProgramRuns run;
    run.dialogs().answerText(file.path());
    const LoginSeen first = run.start(QStringLiteral("管理员"), QStringLiteral("888"));

    const auto& shown = run.dialogs().shown();
    // Asserting at least two entries before indexing them keeps a short list from crashing the
    // test; the exact count is checked afterwards.
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[0].text, kLocate);
    EXPECT_EQ(shown[0].icon, Dialogs::Icon::Information);
    EXPECT_EQ(shown[1].kind, Kind::OpenFile);
    EXPECT_EQ(shown[1].file.fileName, presetFile());
    EXPECT_EQ(shown[1].file.filters,
              QStringList({QStringLiteral("数据文件 (*.dat)"), QStringLiteral("所有文件 (*.*)")}));
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(first.caption, QStringLiteral("系统登录--初始密码为888"));
    EXPECT_EQ(first.path, QStringLiteral("已连接到Access数据库：") + file.path());
    EXPECT_EQ(first.operators, QStringList{QStringLiteral("管理员")});
    EXPECT_EQ(run.startup().state(), State::Working);
    EXPECT_EQ(run.storedPath(), file.path());

    MainWindow* main = run.startup().mainWindow();
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->isMaximized());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Tolvane"));
    EXPECT_EQ(main->statusText(3), QStringLiteral("管理员"));
    EXPECT_EQ(run.session().operatorName, QStringLiteral("管理员"));
    EXPECT_TRUE(run.session().usePrintSetup);
    // Logging in opens the archive entry window as the workspace's only child window.
    ASSERT_EQ(main->workspace()->subWindowList().size(), 1);  // the archive entry window
    EXPECT_EQ(main->workspace()->subWindowList()[0]->widget()->objectName(),
              QStringLiteral("fDangan"));

    // The Yes queued here answers the exit question that the close raises.
    run.dialogs().answer(Dialogs::Answer::Yes);
    main->close();
    run.waitFor({State::Ended});
    EXPECT_EQ(run.dialogs().texts().constLast(), QStringLiteral("退出系统吗?"));
    EXPECT_FALSE(run.session().database);

    run.dialogs().clear();
    // With no operator given, this second start cancels at the login, so only its caption and the
    // dialogs before it are seen.
    const LoginSeen second = run.start();
    EXPECT_TRUE(run.dialogs().shown().isEmpty());
    EXPECT_EQ(second.caption, QStringLiteral("系统登录"));
}

TEST(Startup, TheCaptionComesFromTheTitleSetting)
{
    test::TempDataFile file;
    ProgramRuns run;
    // Storing the data path beforehand skips the locating step entirely.
    setting::setDataPath(run.session().settings(), file.path());
    run.session().settings().write("Tolvane", "System", "Title",
                                   QStringLiteral("某区就业服务中心"));
    run.start(QStringLiteral("管理员"), QStringLiteral("888"));
    ASSERT_EQ(run.startup().state(), State::Working);
    EXPECT_EQ(run.startup().mainWindow()->windowTitle(), QStringLiteral("某区就业服务中心"));
    run.dialogs().answer(Dialogs::Answer::Yes);
    run.startup().mainWindow()->close();
}

TEST(Startup, EveryWindowShowsTheProgramsPicture)
{
    test::TempDataFile file;
    ProgramRuns run;
    setting::setDataPath(run.session().settings(), file.path());
    run.start(QStringLiteral("管理员"), QStringLiteral("888"));
    ASSERT_EQ(run.startup().state(), State::Working);
    // QIcon has no equality, so the icons are compared as rendered 32×32 images.
    const QImage program = programIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(program.isNull());
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        ++windows;
        EXPECT_EQ(w->windowIcon().pixmap(32, 32).toImage(), program) << qPrintable(w->objectName());
    }
    EXPECT_GT(windows, 0);
    // The child windows in the workspace too, the archive window among them.
    for (QMdiSubWindow* sub : run.startup().mainWindow()->findChildren<QMdiSubWindow*>())
        EXPECT_EQ(sub->windowIcon().pixmap(32, 32).toImage(), program)
            << qPrintable(sub->widget() ? sub->widget()->objectName() : QString());
    run.dialogs().answer(Dialogs::Answer::Yes);
    run.startup().mainWindow()->close();
}

TEST(Startup, AStoredPathToADeletedFileAsksWhetherToEnd)
{
    test::TempDataFile file;
    const QString gone = file.folder() + QStringLiteral("/gone.dat");
    // The expected question is built from the same error the program reports, followed by the
    // question whether to end.
    const QString question = fileNotFound(gone).description() + kEnd;

    ProgramRuns run;
    setting::setDataPath(run.session().settings(), gone);
    run.dialogs().answer(Dialogs::Answer::Yes);
    const LoginSeen ended = run.start(QStringLiteral("管理员"), QStringLiteral("888"));
    EXPECT_FALSE(ended.shown);
    EXPECT_EQ(run.startup().state(), State::Ended);
    EXPECT_EQ(run.dialogs().texts(), QStringList{question});
    EXPECT_EQ(run.dialogs().last().icon, Dialogs::Icon::Warning);
    EXPECT_EQ(run.dialogs().last().buttons, Dialogs::Buttons::YesNo);

    // No: the file is located anew.
    run.dialogs().clear();
    // Answers are used in order: No to the question whether to end, then the path for the file
    // dialog. The stored path still points at the missing file, so the question comes again before
    // kLocate.
    run.dialogs().answer(Dialogs::Answer::No).answerText(file.path());
    const LoginSeen located = run.start();
    EXPECT_TRUE(located.shown);
    EXPECT_EQ(run.dialogs().texts(), QStringList({question, kLocate}));
    EXPECT_EQ(run.dialogs().last().kind, Kind::OpenFile);
    EXPECT_EQ(run.storedPath(), file.path());
}

TEST(Startup, ATextFileChosenIsRefusedUntilADataFileIsChosen)
{
    test::TempDataFile file;
    const QString text = file.folder() + QStringLiteral("/notes.dat");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("档案室的记事，不是数据文件。\n");
    }
    ProgramRuns run;
    // The answers trace as: the text file is chosen and refused, No, the text file again and
    // refused, No, then the real file. That gives three kLocate texts and two questions. The texts
    // hold only messages, not the three file dialogs.
    run.dialogs().answerText(text).answer(Dialogs::Answer::No).answerText(text);
    run.dialogs().answer(Dialogs::Answer::No).answerText(file.path());
    const LoginSeen seen = run.start();
    const QString question = unrecognizedFormat(text).description() + kEnd;
    EXPECT_EQ(run.dialogs().texts(), QStringList({kLocate, question, kLocate, question, kLocate}));
    EXPECT_TRUE(seen.shown);
    // Each locating pass appends the hint once more.
    EXPECT_EQ(seen.caption,
              QStringLiteral("系统登录--初始密码为888--初始密码为888--初始密码为888"));
    EXPECT_EQ(run.storedPath(), file.path());
}

TEST(Startup, CancellingTheFileDialogTriesTheOfferedFile)
{
    ProgramRuns run;
    // std::nullopt cancels the file dialog. The program then tries presetFile, which does not
    // exist here, and the Yes ends the run with nothing stored.
    run.dialogs().answerText(std::nullopt).answer(Dialogs::Answer::Yes);
    const LoginSeen seen = run.start();
    EXPECT_FALSE(seen.shown);
    ASSERT_EQ(run.dialogs().texts().size(), 2);
    EXPECT_TRUE(run.dialogs().texts()[1].contains(presetFile()));
    EXPECT_TRUE(run.storedPath().isEmpty());
}

TEST(Startup, AnOldFileIsUpgradedOnceThenOpensSilently)
{
    test::TempDataFile old(0, true);
    ProgramRuns run;
    setting::setDataPath(run.session().settings(), old.path());
    // The first start on the old file shows two messages, the last being the upgrade's success;
    // the second start on the upgraded file shows none.
    EXPECT_TRUE(run.start().shown);
    EXPECT_EQ(run.dialogs().texts().size(), 2);
    EXPECT_EQ(run.dialogs().texts().constLast(), QStringLiteral("成功升级数据！"));
    run.dialogs().clear();
    EXPECT_TRUE(run.start().shown);
    EXPECT_TRUE(run.dialogs().shown().isEmpty());
}

TEST(Startup, CancelOnTheLoginEndsWithoutTheExitQuestion)
{
    test::TempDataFile file;
    ProgramRuns run;
    setting::setDataPath(run.session().settings(), file.path());
    const LoginSeen seen = run.start();
    EXPECT_TRUE(seen.shown);
    // With this test file, all four start actions can be chosen at the login.
    EXPECT_EQ(seen.actions, QStringList({"进入系统工作；", "修复影射系统数据；",
                                         "从备份数据中恢复数据。", "压缩修复数据。"}));
    EXPECT_EQ(run.startup().state(), State::Ended);
    EXPECT_TRUE(run.dialogs().shown().isEmpty());
    // Cancel still marks the session as unloading and closes the database, though no question was
    // asked.
    EXPECT_TRUE(run.session().unloading);
    EXPECT_FALSE(run.session().database);
}

TEST(Startup, ExitQuestionNoKeepsTheProgramWorking)
{
    test::TempDataFile file;
    ProgramRuns run;
    setting::setDataPath(run.session().settings(), file.path());
    run.start(QStringLiteral("管理员"), QStringLiteral("888"));
    ASSERT_EQ(run.startup().state(), State::Working);
    run.dialogs().answer(Dialogs::Answer::No);
    // The Exit menu command raises the same exit question as closing the window, and here it is
    // answered No.
    run.startup().mainWindow()->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
    // A close taken by mistake would delete the main window here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(run.dialogs().texts(), QStringList{QStringLiteral("退出系统吗?")});
    EXPECT_EQ(run.startup().state(), State::Working);
    ASSERT_TRUE(run.startup().mainWindow());
    EXPECT_TRUE(run.startup().mainWindow()->isVisible());
    // The database is still open and usable: the test file holds a single SysUser row.
    EXPECT_EQ(run.session().database->scalar("SELECT count(*) FROM SysUser").toInt(), 1);
    run.dialogs().answer(Dialogs::Answer::Yes);
    run.startup().mainWindow()->close();
    run.waitFor({State::Ended});
}

TEST(Startup, ClosingTheSplashBeforeItsFirstTickEndsWithoutALogin)
{
    test::TempDataFile file;
    ProgramRuns run;
    setting::setDataPath(run.session().settings(), file.path());
    // A Startup of its own, separate from the fixture's, so the test can stop at the splash window
    // instead of waiting for the login.
    Startup startup;
    bool ended = false;
    QObject::connect(&startup, &Startup::ended, [&] { ended = true; });
    startup.start();
    ASSERT_TRUE(startup.splash());
    // The splash window shows the version label.
    EXPECT_EQ(startup.splash()->ui().lblVer->text(), QStringLiteral("Ver:3.20.6"));
    QTest::mouseClick(startup.splash(), Qt::LeftButton);
    // Once the splash window is gone its timer is too: no later tick can start anything.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !startup.splash(); }));
    EXPECT_TRUE(ended);
    EXPECT_EQ(startup.state(), State::Ended);
    EXPECT_FALSE(startup.login());
    EXPECT_FALSE(startup.mainWindow());
    EXPECT_FALSE(run.session().database);
}

TEST(Startup, ARestoreAtTheLoginEndsTheProgramWithoutTheExitQuestion)
{
    test::TempDataFile file;
    QTemporaryDir backups;
    const QString backup = backups.filePath(QStringLiteral("danganbackup.dat"));
    ASSERT_TRUE(QFile::copy(file.path(), backup));
    ProgramRuns run;
    setting::setDataPath(run.session().settings(), file.path());
    // This Yes answers the question whether to replace the existing data file during the restore.
    run.dialogs().answer(Dialogs::Answer::Yes);  // replace the data file
    run.start(QStringLiteral("管理员"), QStringLiteral("888"), [&](LoginWindow* login) {
        login->ui().optDo2->setChecked(true);
        // The watch is armed in beforeOk, just before the login is confirmed with the restore
        // action chosen. It therefore catches the backup window that the action opens, points it
        // at the copied backup and clicks CmdAdd.
        test::whenModal([&](QWidget* modal) {
            auto* window = qobject_cast<BackupWindow*>(modal);
            if (!window) return;
            window->chooseFolder(backups.path());
            window->findChild<QPushButton*>(QStringLiteral("CmdAdd"))->click();
        });
    });
    EXPECT_EQ(run.startup().state(), State::Ended);
    // The run ends after two messages, the replace question and the restore's success, and nobody
    // is logged in.
    EXPECT_EQ(run.dialogs().texts(),
              QStringList({QStringLiteral("文件“%1”已存在。要替换它吗?").arg(file.path()),
                           QStringLiteral("从:") + backup +
                               QStringLiteral("恢复数据成功!请重新启动系统！")}));
    EXPECT_FALSE(run.session().loggedIn);
    EXPECT_FALSE(run.session().database);
}

namespace {

// A program folder (for the backup's temporary copy) and a backup folder of
// its own, with the automatic backup on.
struct WithAutoBackup {
    QTemporaryDir program;
    QTemporaryDir backups;
    explicit WithAutoBackup(ProgramRuns& run)
    {
        // The temporary copy made during the backup goes into this folder, which lets the test
        // check afterwards that the copy is removed.
        setProgramFolder(program.path());
        setting::setAutoBackUp(run.session().settings(), true);
        setting::setBackUpPath(run.session().settings(), backups.path());
    }
    // The program folder is reset, so later tests do not use the deleted temporary folder.
    ~WithAutoBackup() { setProgramFolder({}); }
    QString backup() const { return backups.filePath(QStringLiteral("danganbackup.dat")); }
};

qint64 archiveRows(const QString& path)
{
    // The file is opened directly with the test key, apart from the run's session, which by then
    // has closed it.
    return openDataFile(path, test::kTestKey)
        ->scalar(QStringLiteral("SELECT count(*) FROM dangan"))
        .toLongLong();
}

}  // namespace

// Logging out of the desktop or shutting down sends the program SIGTERM or
// SIGHUP: the closing steps run without the exit question, the automatic
// backup is made without its question and message, and the run ends.
TEST(Startup, TheEndOfTheDesktopSessionBacksUpAndEndsWithoutAQuestion)
{
    // Each signal gets a fresh data file of seven rows, a fresh settings folder and its own backup
    // folder.
    for (const int signal : {SIGTERM, SIGHUP}) {
        test::TempDataFile file(7);
        ProgramRuns run;
        WithAutoBackup backup(run);
        setting::setDataPath(run.session().settings(), file.path());
        run.start(QStringLiteral("管理员"), QStringLiteral("888"));
        ASSERT_EQ(run.startup().state(), State::Working) << signal;

        // std::raise delivers the signal to this process. waitFor then processes events until the
        // closing steps have run.
        std::raise(signal);
        run.waitFor({State::Ended});
        EXPECT_EQ(run.startup().state(), State::Ended) << signal;
        EXPECT_TRUE(run.dialogs().texts().isEmpty())
            << run.dialogs().texts().join(u'|').toStdString();
        EXPECT_FALSE(run.session().database) << signal;
        // The backup holds the same seven rows, and the empty program folder shows that the
        // temporary copy was removed.
        ASSERT_TRUE(QFile::exists(backup.backup())) << signal;
        EXPECT_EQ(archiveRows(backup.backup()), 7) << signal;
        EXPECT_TRUE(QDir(backup.program.path()).entryList(QDir::Files).isEmpty()) << signal;
    }
}

TEST(Startup, TheEndOfTheDesktopSessionAtTheLoginEndsWithoutABackup)
{
    test::TempDataFile file;
    ProgramRuns run;
    WithAutoBackup backup(run);
    setting::setDataPath(run.session().settings(), file.path());
    bool raised = false;
    // The signal is raised once, at the first login window; the raised flag keeps a second sight
    // of the login from raising it again.
    auto watch = test::watchModal([&](QWidget* modal) {
        if (!qobject_cast<LoginWindow*>(modal) || raised) return;
        raised = true;
        std::raise(SIGTERM);
    });
    run.start();
    run.waitFor({State::Ended});
    EXPECT_TRUE(raised);
    EXPECT_EQ(run.startup().state(), State::Ended);
    EXPECT_TRUE(run.dialogs().shown().isEmpty());
    EXPECT_FALSE(run.session().loggedIn);
    // No operator was at work, so no backup file is made.
    EXPECT_FALSE(QFile::exists(backup.backup()));
}

// A new record still being entered in the archive window is not saved by
// either end (the archive window's close drops it); the end of the desktop
// session loses nothing more than the ordinary close.
TEST(Startup, ANewRecordBeingEnteredFaresAtTheDesktopSessionEndAsAtAnOrdinaryClose)
{
    // Both ways of ending start from the same state, a new record typed in but not saved.
    const struct {
        const char* what;
        std::function<void(ProgramRuns&)> end;
    } ends[] = {
        {"closed by the operator",
         [](ProgramRuns& run) {
             run.dialogs().answer(Dialogs::Answer::Yes);
             run.startup().mainWindow()->close();
         }},
        {"the desktop session ended", [](ProgramRuns&) { std::raise(SIGTERM); }},
    };
    QList<qint64> rows;
    for (const auto& end : ends) {
        test::TempDataFile file(3);
        ProgramRuns run;
        setting::setDataPath(run.session().settings(), file.path());
        run.start(QStringLiteral("管理员"), QStringLiteral("888"));
        ASSERT_EQ(run.startup().state(), State::Working) << end.what;
        auto* archive = qobject_cast<ArchiveWindow*>(
            run.startup().mainWindow()->workspace()->subWindowList().value(0)->widget());
        ASSERT_TRUE(archive) << end.what;
        QTest::mouseClick(archive->ui().cmdNew, Qt::LeftButton);
        ASSERT_EQ(archive->mode(), ArchiveWindow::New) << end.what;
        archive->ui().txtName->setText(QStringLiteral("未保存"));
        end.end(run);
        run.waitFor({State::Ended});
        // The rows are counted after each run by reopening the data file directly.
        rows << archiveRows(file.path());
    }
    // Equal counts show that the end of the desktop session saved nothing that the ordinary close
    // did not.
    EXPECT_EQ(rows[1], rows[0]);
}

namespace {

// One whole run on path with key, operator name at work; the texts shown.
QStringList textsOfARun(ProgramRuns& run, const QString& path, const QString& key,
                        const QString& name, const QString& password)
{
    // Clearing first means the texts returned belong to this run alone, while the settings carry
    // over from earlier runs.
    run.dialogs().clear();
    setting::setDataPath(run.session().settings(), path);
    // The key is written into the settings for each run, so consecutive runs can switch between
    // files kept with different keys.
    run.session().settings().write("Tolvane", "App", "DataKey", key);
    run.start(name, password);
    EXPECT_EQ(run.startup().state(), State::Working) << name.toStdString();
    run.dialogs().answer(Dialogs::Answer::Yes);
    // The close is skipped when no main window exists, so a failed login still returns its texts.
    if (run.startup().mainWindow()) run.startup().mainWindow()->close();
    run.waitFor({State::Ended});
    return run.dialogs().texts();
}

}  // namespace

// Anyone with the program can read a file kept with the built-in key: the
// administrator is told once, other operators are not, nor is anyone on a
// file with the office's own key.
TEST(Startup, TheAdministratorIsToldOnceThatAFileWithTheBuiltInKeyIsOpenToAnyone)
{
    const QString officeKey = QStringLiteral("某区档案室 2026");
    test::TempDataFile builtIn;
    // A second operator, stored with a hashed password of 123, lets a non-administrator log in on
    // the built-in key.
    builtIn.open()->execute(QStringLiteral("INSERT INTO SysUser (Name, PWD) VALUES ('录入员', ?)"),
                            {hashPassword(QStringLiteral("123"))});
    test::TempDataFile own;
    // This copy is re-encrypted from the test key to the office's own key.
    rekeyDataFile(own.path(), test::kTestKey, officeKey);

    ProgramRuns run;
    // The fixture marks the notice as shown; setting it back to 0 lets this test watch it appear.
    run.session().settings().write("Tolvane", "App", "BuiltInKeyNoticeShown", "0");
    const QString admin = QStringLiteral("管理员");
    struct Run {
        const char* what;
        QString path;
        QString key;
        QString name;
        QString password;
        bool told;
    };
    // Order matters because all runs share one settings folder: the third run shows the notice and
    // marks it as shown, so the fourth shows only the exit question.
    const Run runs[] = {
        {"the administrator on the office's key", own.path(), officeKey, admin, "888", false},
        {"another operator on the built-in key", builtIn.path(), test::kTestKey, "录入员", "123",
         false},
        {"the administrator on the built-in key", builtIn.path(), test::kTestKey, admin, "888",
         true},
        {"the administrator again", builtIn.path(), test::kTestKey, admin, "888", false},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        const QStringList texts = textsOfARun(run, r.path, r.key, r.name, r.password);
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.constLast(), QStringLiteral("退出系统吗?"));
        // Being told means exactly two texts, the notice naming the built-in key and the rekey
        // command, followed by the exit question.
        const bool told = texts.size() == 2 && texts[0].contains(QStringLiteral("内置的密钥")) &&
                          texts[0].contains(QStringLiteral("tolvane-data rekey"));
        EXPECT_EQ(told, r.told) << texts.join(u'|').toStdString();
        if (told) {
            EXPECT_EQ(run.dialogs().shown()[0].icon, Dialogs::Icon::Warning);
        }
    }
}

// A forgotten administrator password: the office resets it from the shell
// with the data key, and the administrator logs in with the new one.
TEST(Startup, TheAdministratorLogsInWithAPasswordResetFromTheShell)
{
    test::TempDataFile file;
    QTemporaryDir config;
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both XDG variables point into the temporary folder, so the tool reads no configuration
    // belonging to the user running the tests.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), config.filePath(QStringLiteral("none")));
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(TOLVANE_DATA_PROGRAM),
               {QStringLiteral("reset-password"), file.path(), QStringLiteral("管理员")});
    // The new password is written twice on standard input, and closing the channel ends the input.
    tool.write(QStringLiteral("重设 2026\n重设 2026\n").toLocal8Bit());
    tool.closeWriteChannel();
    // The tool gets up to 60 seconds to finish, and its standard error is shown if it fails.
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    ProgramRuns run;
    const QStringList texts = textsOfARun(run, file.path(), test::kTestKey,
                                          QStringLiteral("管理员"), QStringLiteral("重设 2026"));
    // The fixture has already marked the built-in key notice as shown, so a successful login
    // leaves only the exit question.
    EXPECT_EQ(texts, QStringList{QStringLiteral("退出系统吗?")});
}
