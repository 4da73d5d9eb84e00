/*
 * Drives one tolvane-workstation child process for a test. The constructor starts it, and
 * readLines gathers its standard output into whole lines in lines_. waitForLine, value, errors and
 * output all read those lines. finish closes the child's input, then requires exit code 0 and a
 * last line of "done".
 */
#include "Workstation.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace tolvane::test {

Workstation::Workstation(const QString& dataFile, const QStringList& modeAndOptions)
{
    process_.start(QStringLiteral(TOLVANE_WORKSTATION_PROGRAM),
                   QStringList{dataFile} + modeAndOptions);
}

Workstation::~Workstation()
{
    // A run that already ended is left alone; a live one is killed and then waited for, up to ten
    // seconds.
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(10000);
}

void Workstation::readLines()
{
    // Output comes in arbitrary chunks, so a partial line stays in pending_ until its newline
    // arrives: "ok\nres" yields "ok" and keeps "res".
    pending_ += process_.readAllStandardOutput();
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        lines_ << QString::fromUtf8(pending_.left(end));
        pending_.remove(0, end + 1);
    }
}

bool Workstation::waitForLine(const QString& line, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    readLines();
    while (!lines_.contains(line)) {
        if (process_.state() == QProcess::NotRunning || deadline.hasExpired()) return false;
        // The wait is at least 1 ms, so a deadline with no time left still does one short wait
        // before the loop sees it has expired.
        process_.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
        readLines();
    }
    return true;
}

void Workstation::tell(const QString& line)
{
    process_.write((line + u'\n').toUtf8());
    process_.waitForBytesWritten(10000);
}

bool Workstation::finish(int timeoutMs)
{
    // Closing the input is the end of input that a write-mode run treats as its signal to stop.
    process_.closeWriteChannel();
    const bool ended =
        process_.state() == QProcess::NotRunning || process_.waitForFinished(timeoutMs);
    readLines();
    return ended && process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0 &&
           !lines_.isEmpty() && lines_.constLast() == u"done";
}

QString Workstation::value(const QString& name) const
{
    const QString prefix = name + u'=';
    for (const QString& l : lines_)
        if (l.startsWith(prefix)) return l.mid(prefix.size());
    return {};
}

QStringList Workstation::errors() const
{
    QStringList found;
    for (const QString& l : lines_)
        if (l.startsWith(QStringLiteral("error="))) found << l.mid(6);
    return found;
}

QString Workstation::output() const
{
    // Reading standard error consumes it from the QProcess, hence the const_cast; a second call
    // only shows what arrived since.
    return lines_.join(u'\n') + u'\n' +
           QString::fromUtf8(const_cast<QProcess&>(process_).readAllStandardError());
}

}  // namespace tolvane::test
