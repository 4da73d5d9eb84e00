/*
 * Gives the PostgreSQL storage a prompt that asks through the program's text-input dialog, owned
 * by whichever window is active, possibly none.
 */
#include "ServerPassword.h"

#include "storage/PostgresDatabase.h"
#include "ui/Dialogs.h"

#include <QApplication>

namespace tolvane {

void askForServerPasswords()
{
    PostgresDatabase::setPasswordPrompt([](const QString& address, const QString& user) {
        return dialogs().inputText(
            QStringLiteral("请输入用户“%1”登录数据库服务器“%2”的密码：").arg(user, address), {}, true,
            {}, QApplication::activeWindow());
    });
}

}  // namespace tolvane
