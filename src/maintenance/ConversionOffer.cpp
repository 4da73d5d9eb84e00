/*
 * Detects a data file of the earlier format and, if the operator agrees, turns it into a new data
 * file beside it. offerConversion checks the file's format, asks the operator, and then does the
 * rest inside reportingFailure. There it opens the source through the opener a test set with
 * setEarlierFileOpener, or else through the Access reader, and checks that the source holds an
 * archive. It then asks for an unused target name and runs ConversionWindow modally. The stored
 * next archive number is raised and the new path returned only when the window's report says the
 * file was written.
 */
#include "ConversionOffer.h"

#include "ConversionWindow.h"
#include "convert/Conversion.h"
#include "convert/JetFile.h"
#include "convert/JetSource.h"
#include "session/DataFileOpening.h"
#include "session/Session.h"
#include "ui/Dialogs.h"
#include "ui/ReportError.h"

#include <QDir>
#include <QFileInfo>

namespace tolvane {

namespace {

// A function-local static, so the opener stays empty, and the Access reader is used, until
// setEarlierFileOpener hands one in.
EarlierFileOpener& testOpener()
{
    static EarlierFileOpener opener;
    return opener;
}

std::unique_ptr<OldDataSource> openAccessFile(const QString& path, QWidget* owner)
{
    auto source = JetSource::open(path);
    // The callback is called for each password to try after the data key. When wrongBefore is set,
    // the last try failed and the operator is told so before being asked again.
    const bool unlocked = unlockJetSource(
        *source, setting::dataKey(session().settings()), [&](bool wrongBefore) {
            if (wrongBefore)
                dialogs().message(QStringLiteral("数据库密码不正确，没有读取任何数据。"),
                                  Dialogs::Icon::Critical, {}, owner);
            return dialogs().inputText(QStringLiteral("此数据文件有数据库密码，请输入密码："), {},
                                       true, {}, owner);
        });
    // Nullptr here means no password unlocked the file, which offerConversion treats as the
    // operator giving up.
    if (!unlocked) return nullptr;
    return source;
}

// Beside the old file: its name with .dat, or with "-新" added when that is
// the old file itself or is taken.
QString suggestedName(const QString& oldPath)
{
    const QFileInfo old(oldPath);
    const QDir folder = old.absoluteDir();
    const QString base = old.completeBaseName();
    QStringList names;
    // The plain ".dat" name is skipped when the old file already ends in .dat, because it would
    // name the old file itself.
    if (old.suffix().compare(QStringLiteral("dat"), Qt::CaseInsensitive) != 0)
        names << base + QStringLiteral(".dat");
    names << base + QStringLiteral("-新.dat");
    for (int i = 2; i < 100; ++i) names << base + QStringLiteral("-新%1.dat").arg(i);
    // Example: for "D:/x/dangan.mdb" the order is dangan.dat, dangan-新.dat, dangan-新2.dat …
    // dangan-新99.dat, and the first that does not exist is returned.
    for (const QString& name : names)
        if (!QFileInfo::exists(folder.filePath(name))) return folder.filePath(name);
    // When every name is taken, the last one is still offered; chooseNewFile then refuses it as
    // existing, so the operator must pick another.
    return folder.filePath(names.constLast());
}

// The operator confirms the name; an existing file is never written over.
std::optional<QString> chooseNewFile(const QString& oldPath, QWidget* owner)
{
    Dialogs::FileRequest request;
    request.caption = QStringLiteral("转换后的数据文件");
    request.fileName = suggestedName(oldPath);
    request.filters = {QStringLiteral("数据文件 (*.dat)"), QStringLiteral("所有文件 (*.*)")};
    // Loops until the operator cancels (nullopt) or names a file that does not exist. A refused
    // name is offered again so it can be edited.
    for (;;) {
        const std::optional<QString> chosen = dialogs().saveFile(request, owner);
        if (!chosen || !QFileInfo::exists(*chosen)) return chosen;
        dialogs().message(QStringLiteral("文件“%1”已存在。转换不会覆盖已有的文件，"
                                         "请另选一个文件名。")
                              .arg(*chosen),
                          Dialogs::Icon::Warning, {}, owner);
        request.fileName = *chosen;
    }
}

void raiseNextArchiveNumber(qint64 next)
{
    SettingsStore& settings = session().settings();
    const QString program = setting::programName();
    // toLongLong gives 0 for an empty or non-numeric setting, so such a setting is always
    // overwritten. Example: stored "120" and next 250 sets 250; stored "300" is kept.
    if (setting::nextArchiveNumber(settings, program).trimmed().toLongLong() < next)
        setting::setNextArchiveNumber(settings, program, next);
}

}  // namespace

void setEarlierFileOpener(EarlierFileOpener opener)
{
    testOpener() = std::move(opener);
}

std::optional<QString> offerConversion(const QString& path, QWidget* owner)
{
    const JetFormat format = jetFormatOfFile(path);
    // Not an Access file at all: returns nothing without a word, so the caller goes on opening it
    // as usual.
    if (format == JetFormat::NotJet) return {};
    // The splash screen is closed before the first message of the offer.
    closeSplash();
    if (format != JetFormat::Jet4) {
        dialogs().message(QStringLiteral("“%1”是另一版本的 Access 数据文件。"
                                         "本程序只能转换 Access 2000 格式的数据文件。")
                              .arg(path),
                          Dialogs::Icon::Warning, {}, owner);
        return {};
    }
    const auto answer = dialogs().question(
        QStringLiteral("“%1”是早期格式（Access 2000）的数据文件，本程序不能直接使用。\n"
                       "要把它转换为本程序的数据文件吗？转换写出一个新文件，原文件不会改动。")
            .arg(path),
        Dialogs::Icon::Question, Dialogs::Buttons::YesNo, Dialogs::Answer::Yes, {}, owner);
    if (answer != Dialogs::Answer::Yes) return {};

    std::optional<QString> converted;
    // Anything thrown inside is reported by reportingFailure and leaves converted empty.
    reportingFailure(owner, [&] {
        const EarlierFileOpener& open = testOpener();
        std::unique_ptr<OldDataSource> source = open ? open(path, owner) : openAccessFile(path, owner);
        if (!source) return;
        if (!planConversion(*source).holdsArchive()) {
            dialogs().message(QStringLiteral("“%1”中既没有档案表 dangan，也没有操作员表 SysUser，"
                                             "不是档案数据文件，没有转换。")
                                  .arg(path),
                              Dialogs::Icon::Warning, {}, owner);
            return;
        }
        const std::optional<QString> target = chooseNewFile(path, owner);
        if (!target) return;
        const SettingsStore& settings = session().settings();
        ConversionWindow window(*source, path,
                                {*target, setting::dataKey(settings),
                                 setting::initialPassword(settings), false},
                                owner);
        window.exec();
        // A failed conversion was already shown in the window's report, so nothing more is said
        // here.
        if (!window.report().written) return;
        raiseNextArchiveNumber(window.report().nextArchiveNumber);
        converted = *target;
    });
    return converted;
}

}  // namespace tolvane
