/*
 * Builds one ArchiveWindow per test over the TestSession t and drives it the way a user would.
 * open() creates, loads, shows and activates the window. press, focusName and walkToSave work
 * through the application's focus widget, so they need open() first. setSetting, setFlags and
 * addRow change the settings and the database, and a window opened afterwards picks those changes
 * up.
 */
#include "ArchiveWindowFixture.h"

#include "archive/ArchiveWindow.h"
#include "storage/Recordset.h"
#include "storage/Schema.h"

#include <QApplication>
#include <QTest>

namespace tolvane::test {

ArchiveWindow& ArchiveWindowTest::open()
{
    window = std::make_unique<ArchiveWindow>();
    EXPECT_TRUE(window->load());
    window->show();
    window->activateWindow();
    // Keys go to QApplication::focusWidget, which only points into the window once it is active,
    // so every later press depends on this wait.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return *window;
}

std::array<PhotoBox*, 4> ArchiveWindowTest::photoBoxes() const
{
    return {ui().Img, ui().Img2, ui().Img3, ui().Img4};
}

std::array<QPushButton*, 4> ArchiveWindowTest::photoButtons() const
{
    return {ui().cmdPhoto, ui().cmdphoto2, ui().cmdphoto3, ui().cmdphoto4};
}

QString ArchiveWindowTest::focusName() const
{
    // Walks up from the focus widget past unnamed parents and those whose name starts with "qt_".
    // Focus inside an editor's inner widget therefore reports the editor's own name; with no focus
    // widget the result is empty.
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QStringLiteral("qt_")))
            return w->objectName();
    return {};
}

void ArchiveWindowTest::press(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget();
    // Falls back to the window when nothing has focus; before open() the window pointer is null.
    if (!target) target = window.get();
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

void ArchiveWindowTest::click(QPushButton* button)
{
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList ArchiveWindowTest::walkToSave(const QString& name, int maxPresses)
{
    QStringList stops;
    // The dialog count is taken once, so the walk stops on the first dialog shown during it as
    // well as on reaching Browse. After maxPresses (40 by default) it returns whatever stops it
    // collected.
    const auto shownBefore = t.dialogs().shown().size();
    for (int i = 0; i < maxPresses; ++i) {
        if (focusName() == QStringLiteral("txtName") && ui().txtName->text().isEmpty())
            ui().txtName->insert(name);  // typed as an input method would
        press(Qt::Key_Return);
        // A press that ends the walk is not recorded, so stops lists only the fields the walk
        // rested on.
        if (window->mode() == ArchiveWindow::Browse || t.dialogs().shown().size() != shownBefore) break;
        stops << focusName();
    }
    return stops;
}

void ArchiveWindowTest::setSetting(const QString& app, const QString& section, const QString& key,
                                   const QString& value)
{
    t.session().settings().write(app, section, key, value);
}

QString ArchiveWindowTest::setting(const QString& app, const QString& section, const QString& key)
{
    return t.session().settings().read(app, section, key, QStringLiteral("<none>"));
}

void ArchiveWindowTest::setFlags(const QStringList& shown)
{
    // Every display-flag column is written: true only when it is named in shown, and false
    // otherwise. A flag left out is therefore cleared, not kept.
    for (const QString& flag : schema::displayFlagColumns())
        db().execute(QStringLiteral("UPDATE dangansetup SET %1 = ?").arg(quoteIdentifier(flag)),
                     {shown.contains(flag)});
}

void ArchiveWindowTest::addRow(qint64 number, const QString& name, const QString& sex,
                               const QVariant& birth)
{
    // Through a record set, as the program saves a row, so the search index
    // knows it.
    auto rows = Recordset::open(db(), QStringLiteral("dangan"));
    rows->addNew();
    rows->setValue(QStringLiteral("编号"), number);
    rows->setValue(QStringLiteral("姓名"), name);
    if (!sex.isEmpty()) rows->setValue(QStringLiteral("性别"), sex);
    if (birth.isValid()) rows->setValue(QStringLiteral("出生年月"), birth);
    rows->update();
}

}  // namespace tolvane::test
