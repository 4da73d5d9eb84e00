// Tolvane: the archive records desk of an office that keeps the files of
// unemployed persons.
#include "LockWaitCursor.h"
#include "Startup.h"
#include "archive/PictureLimits.h"
#include "session/Session.h"

#include <QApplication>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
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

    tolvane::Session session;
    tolvane::Session::install(&session);

    tolvane::Startup startup;
    QObject::connect(&startup, &tolvane::Startup::ended, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    startup.start();
    return app.exec();
}
