#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace tolvane::test {

// One run of tolvane-workstation (its modes are described in
// workstation_main.cpp): another workstation on a data file, in a process of
// its own. Started by the constructor; a run still going when the object goes
// is killed.
class Workstation {
public:
    Workstation(const QString& dataFile, const QStringList& modeAndOptions);
    ~Workstation();
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    // Waits until the run has printed line ("ready", "editing"); false when it
    // ended or the time ran out first.
    bool waitForLine(const QString& line, int timeoutMs = 60000);
    // Writes a line to the run's input (a held edit goes on, a writer stops).
    void tell(const QString& line = QStringLiteral("go"));
    // Waits for the end; true when the run ended normally with "done".
    bool finish(int timeoutMs = 240000);

    // The value of a "name=value" result line, empty when there is none.
    QString value(const QString& name) const;
    qint64 number(const QString& name) const { return value(name).toLongLong(); }
    // The "error=" lines, each "NUMBER DESCRIPTION".
    QStringList errors() const;
    // Everything printed so far (and what went to standard error), for
    // failure messages.
    QString output() const;

private:
    void readLines();

    QProcess process_;
    QByteArray pending_;
    QStringList lines_;
};

}  // namespace tolvane::test
