// The Debian package as an office installs it, unpacked into a temporary root
// instead (nothing is installed on this machine). .ci/run builds the package
// first; without it these tests are skipped.
#include "storage/DataFile.h"

#include <gtest/gtest.h>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

using namespace tolvane;

namespace {

// Both values are fixed when the tests are compiled. SetUp skips every test when no file exists at
// kPackage, so a build without the package passes without running these tests.
const QString kPackage = QStringLiteral(TOLVANE_PACKAGE_FILE);
const QString kVersion = QStringLiteral(TOLVANE_VERSION);
// This is the key a data file must open with when it was created under the shipped settings file,
// which the office has not filled in yet. The digits are used here only as they stand.
const QString kBuiltInKey = QStringLiteral("52086147302958");

// exitCode stays at -1 when the process did not finish within the time limit. In that case errors
// holds QProcess's own error string instead of the program's standard error.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString errors;
};

// Waits up to 120 seconds for the program to finish. An empty environment leaves QProcess with its
// default, which is this process's environment, so only callers that must steer the settings
// folders pass env.
Outcome run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {})
{
    QProcess p;
    if (!env.isEmpty()) p.setProcessEnvironment(env);
    p.start(program, args);
    // waitForFinished also returns false when the program could not be started at all, so a
    // missing tool ends up here with code -1 rather than hanging.
    if (!p.waitForFinished(120000)) return {-1, {}, p.errorString()};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The package unpacked into a temporary root, as dpkg would install it.
class Package : public ::testing::Test {
protected:
    // dpkg-deb -x unpacks only the file tree and runs no maintainer scripts. The root therefore
    // ends up holding exactly the package's payload. An ASSERT failure here ends the test before
    // its body runs.
    void SetUp() override
    {
        if (!QFile::exists(kPackage))
            GTEST_SKIP() << "no package at " << kPackage.toStdString()
                         << "; build it with: cmake --build build --target package";
        ASSERT_EQ(run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), kPackage, root.path()})
                      .exitCode,
                  0);
    }
    // root.path() has no trailing slash, so path must start with "/". For example,
    // "/usr/bin/tolvane-data" becomes "<root>/usr/bin/tolvane-data".
    QString at(const QString& path) const { return root.path() + path; }
    // tolvane-data from the package, with settings of a user of its own and
    // the package's system-wide folder (or another one) below them.
    Outcome data(const QStringList& args, const QString& systemFolder = {}) const
    {
        // XDG_CONFIG_HOME points into the test's own empty home folder, so the settings of the
        // user running the tests are never read. Only the folder chosen in XDG_CONFIG_DIRS
        // supplies office settings.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"),
                   systemFolder.isEmpty() ? at(QStringLiteral("/etc/xdg")) : systemFolder);
        return run(at(QStringLiteral("/usr/bin/tolvane-data")), args, env);
    }

    // The unpacked package tree; it is removed with the fixture.
    QTemporaryDir root;
    // Holds the per-test user settings folder and the data files the tests create.
    QTemporaryDir home;
};

}  // namespace

TEST_F(Package, HoldsTheProgramsMenuEntryIconsManPagesAndOfficeSettingsAndNothingElse)
{
    QStringList expected = {
        "/etc/xdg/Tolvane/tolvane.ini",
        "/usr/bin/tolvane",
        "/usr/bin/tolvane-data",
        "/usr/share/applications/org.tolvane.Tolvane.desktop",
        "/usr/share/icons/hicolor/scalable/apps/tolvane.svg",
        "/usr/share/man/man1/tolvane-data.1.gz",
        "/usr/share/man/man1/tolvane.1.gz",
        "/usr/share/metainfo/org.tolvane.Tolvane.metainfo.xml",
    };
    // Each of these sizes must be present as a PNG in the hicolor theme, and each image must
    // measure size by size pixels.
    const int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
    for (int size : sizes)
        expected << QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/tolvane.png").arg(size);
    expected.sort();
    QStringList files;
    // Walks every regular file under the root. mid() cuts off the root prefix so the paths compare
    // with the absolute install paths, and sorting both lists makes the directory walk's order
    // irrelevant.
    for (QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next().mid(root.path().size());
    files.sort();
    EXPECT_EQ(files, expected);

    for (int size : sizes) {
        const QImage icon(at(QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/tolvane.png").arg(size)));
        EXPECT_EQ(icon.size(), QSize(size, size)) << size;
    }
    // Each page is decompressed to standard output. A roff page starts with its .TH title line,
    // and the version must appear in the page.
    for (const char* page : {"tolvane", "tolvane-data"}) {
        const Outcome man = run(QStringLiteral("gzip"),
                            {"-dc", at(QStringLiteral("/usr/share/man/man1/%1.1.gz").arg(page))});
        EXPECT_TRUE(man.out.startsWith(QStringLiteral(".TH"))) << page;
        EXPECT_TRUE(man.out.contains(kVersion)) << page;
    }
}

TEST_F(Package, DeclaresWhatItNeedsAndGuardsTheOfficeSettings)
{
    // dpkg-deb -f prints only the named control fields. The checks look for substrings, so version
    // limits written in Depends do not affect the match.
    const Outcome fields = run(QStringLiteral("dpkg-deb"),
                           {"-f", kPackage, "Package", "Version", "Depends", "Recommends"});
    ASSERT_EQ(fields.exitCode, 0) << fields.errors.toStdString();
    for (const QString& wanted :
         {QStringLiteral("Package: tolvane"), QStringLiteral("Version: ") + kVersion,
          QStringLiteral("libqt6widgets6"), QStringLiteral("libqt6printsupport6"),
          QStringLiteral("libqt6svg6"), QStringLiteral("libsqlcipher0"),
          QStringLiteral("libsodium23"), QStringLiteral("adduser"),
          QStringLiteral("fonts-noto-cjk")})
        EXPECT_TRUE(fields.out.contains(wanted)) << wanted.toStdString() << "\n"
                                                 << fields.out.toStdString();

    QTemporaryDir control;
    // dpkg-deb -e extracts the control area (conffiles and the maintainer scripts) into its own
    // folder.
    ASSERT_EQ(run(QStringLiteral("dpkg-deb"), {"-e", kPackage, control.path()}).exitCode, 0);
    QFile conffiles(control.filePath(QStringLiteral("conffiles")));
    ASSERT_TRUE(conffiles.open(QIODevice::ReadOnly));
    // The settings file must be the one and only conffile, so dpkg keeps an office's edits to it
    // across upgrades.
    EXPECT_EQ(conffiles.readAll().trimmed(), QByteArray("/etc/xdg/Tolvane/tolvane.ini"));
    for (const char* script : {"postinst", "postrm"}) {
        const QString path = control.filePath(QString::fromUtf8(script));
        // sh -n parses a script without running it, so a syntax error fails here. dpkg also needs
        // the scripts to be executable.
        EXPECT_EQ(run(QStringLiteral("sh"), {"-n", path}).exitCode, 0) << script;
        EXPECT_TRUE(QFileInfo(path).isExecutable()) << script;
    }
    QFile postinst(control.filePath(QStringLiteral("postinst")));
    ASSERT_TRUE(postinst.open(QIODevice::ReadOnly));
    // postinst must contain exactly this text, which names root, the tolvane group and mode 0640
    // for the settings file.
    EXPECT_TRUE(postinst.readAll().contains("--add root tolvane 0640 \"$settings\""));
}

TEST_F(Package, ItsProgramsStartFromTheUnpackedTree)
{
    const Outcome version = data({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0) << version.errors.toStdString();
    EXPECT_EQ(version.out.trimmed(), QStringLiteral("tolvane-data ") + kVersion);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the window program start and print its version without a
    // display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Outcome program = run(at(QStringLiteral("/usr/bin/tolvane")), {QStringLiteral("--version")}, env);
    EXPECT_EQ(program.exitCode, 0) << program.errors.toStdString();
    EXPECT_EQ(program.out.trimmed(), QStringLiteral("tolvane ") + kVersion);

    // The shipped office settings set nothing until the office fills them in.
    const QString fresh = home.filePath(QStringLiteral("dangan.dat"));
    // No office key is set yet, so create and check must both work with the built-in key, and
    // opening the file with kBuiltInKey confirms which key was used.
    const Outcome create = data({QStringLiteral("create"), fresh});
    EXPECT_EQ(create.exitCode, 0) << create.errors.toStdString();
    EXPECT_EQ(data({QStringLiteral("check"), fresh}).exitCode, 0);
    EXPECT_NO_THROW(openDataFile(fresh, kBuiltInKey));
}

// The office fills the shipped file in the way its comments say.
TEST_F(Package, TheOfficesKeyInTheShippedSettingsFileReachesEveryCommand)
{
    QFile shipped(at(QStringLiteral("/etc/xdg/Tolvane/tolvane.ini")));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(shipped.readAll());
    // Both replacements must match the shipped text exactly. If they do not, nothing is
    // uncommented, the built-in key is used, and the openDataFile check below fails. Appending "
    // 2026" makes the office key differ from the sample key in the comment.
    text.replace(QStringLiteral(";[App]"), QStringLiteral("[App]"));
    text.replace(QStringLiteral(";DataKey=本单位的密钥"), QStringLiteral("DataKey=本单位的密钥 2026"));
    QTemporaryDir office;
    // The filled copy sits at Tolvane/tolvane.ini under the office folder, mirroring
    // /etc/xdg/Tolvane/tolvane.ini, so office.path() can stand in as XDG_CONFIG_DIRS.
    QDir().mkpath(office.filePath(QStringLiteral("Tolvane")));
    QFile filled(office.filePath(QStringLiteral("Tolvane/tolvane.ini")));
    ASSERT_TRUE(filled.open(QIODevice::WriteOnly));
    filled.write(text.toUtf8());
    filled.close();

    const QString file = home.filePath(QStringLiteral("office.dat"));
    EXPECT_EQ(data({QStringLiteral("create"), file}, office.path()).exitCode, 0);
    EXPECT_EQ(data({QStringLiteral("check"), file}, office.path()).exitCode, 0);
    EXPECT_NO_THROW(openDataFile(file, QStringLiteral("本单位的密钥 2026")));
    // Run without the office folder, check reads the shipped, unfilled settings, so it uses the
    // built-in key and must fail on a file keyed with the office key.
    EXPECT_NE(data({QStringLiteral("check"), file}).exitCode, 0);
}

TEST_F(Package, TheMenuEntryAndMetainfoPassTheirValidators)
{
    const Outcome desktop = run(QStringLiteral("desktop-file-validate"),
                            {at(QStringLiteral("/usr/share/applications/org.tolvane.Tolvane.desktop"))});
    // The exit code alone lets printed messages through; the empty-output check also rejects any
    // message that was printed.
    EXPECT_EQ(desktop.exitCode, 0) << desktop.out.toStdString() << desktop.errors.toStdString();
    EXPECT_TRUE(desktop.out.isEmpty()) << desktop.out.toStdString();

    // The tree as installed: the metainfo, the entry it launches and the icon.
    const Outcome tree = run(QStringLiteral("appstreamcli"),
                         {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), root.path()});
    EXPECT_EQ(tree.exitCode, 0) << tree.out.toStdString() << tree.errors.toStdString();
}
