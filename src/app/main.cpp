// Tolvane: the archive records desk of an office that keeps the files of
// unemployed persons.
#include "Startup.h"
#include "session/Session.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tolvane"));
    QApplication::setQuitOnLastWindowClosed(false);

    tolvane::Session session;
    tolvane::Session::install(&session);

    tolvane::Startup startup;
    QObject::connect(&startup, &tolvane::Startup::ended, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    startup.start();
    return app.exec();
}
