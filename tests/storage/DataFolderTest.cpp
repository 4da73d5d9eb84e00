#include "storage/DataFolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tolvane;

// Run from the build folder the program keeps its files beside itself; an
// installed program keeps them in the user's data folder.
TEST(DataFolder, IsTheProgramsFolderOnlyWhereTheUserMayWriteOutsideTheSystem)
{
    const QString users = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/Tolvane");
    QTemporaryDir build;

    struct Case {
        const char* what;
        QString programFolder;
        QString expected;
    };
    const Case cases[] = {
        {"a build folder", build.path(), build.path()},
        {"installed in /usr/bin", QStringLiteral("/usr/bin"), users},
        {"a folder that is gone", build.filePath(QStringLiteral("gone")), users},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dataFolderFor(c.programFolder), c.expected) << c.what;
        EXPECT_TRUE(QFileInfo(c.expected).isDir()) << c.what;
    }
}
