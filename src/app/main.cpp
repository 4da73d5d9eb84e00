// Tolvane: the archive records desk of an office that keeps the files of
// unemployed persons.
#include "LockWaitCursor.h"
#include "ServerPassword.h"
#include "Startup.h"
#include "archive/PictureLimits.h"
#include "session/Session.h"
#include "storage/StoredDate.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstring>

namespace {

// --version and --help answer before any window system is asked for.
bool answeredFromTheCommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("tolvane " TOLVANE_VERSION);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts("用法: tolvane [--version | --help]\n"
                      "失业人员档案管理。详见 man tolvane 和程序中的帮助。");
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    tolvane::keepLocalTimeZoneLoaded();
    if (answeredFromTheCommandLine(argc, argv)) return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    // The desktop's menu entry and the icon theme of an installed program.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tolvane.Tolvane"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tolvane")));
    QApplication::setQuitOnLastWindowClosed(false);

    // Every text of the program is Chinese; so are the toolkit's own dialogs.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QTranslator toolkit;
    if (toolkit.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkit);

    // No image the toolkit decodes, for whatever reason, takes more than this.
    QImageReader::setAllocationLimit(tolvane::kImageAllocationLimitMb);

    // A save waiting for another workstation shows the wait pointer.
    tolvane::showWaitCursorWhileLocked();
    tolvane::askForServerPasswords();

    tolvane::Session session;
    tolvane::Session::install(&session);

    tolvane::Startup startup;
    QObject::connect(&startup, &tolvane::Startup::ended, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    startup.start();
    return app.exec();
}
