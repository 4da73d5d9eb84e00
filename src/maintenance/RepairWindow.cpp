/*
 * Runs the repair and structure check once, after the window first appears: run calls
 * repairDataFile, which asks the engine to repair and reindex the file and then walks the
 * structure through showObject, which updates the label and emits objectShown for each name. The
 * result goes to one closing message, after which the window accepts itself. The started_ flag
 * keeps the check from running twice, and finished_ keeps the window from closing before the
 * message.
 */
#include "RepairWindow.h"

#include "session/Session.h"
#include "storage/DataFile.h"
#include "storage/EngineError.h"
#include "storage/Silently.h"
#include "ui/Dialogs.h"
#include "ui/ModalProgress.h"
#include "ui/Twips.h"
#include "ui_RepairWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

namespace tolvane {

namespace {

// The most problems the closing message lists; the rest are counted.
constexpr int kListedProblems = 8;

// The message lists at most kListedProblems entries; with 10 problems, the first 8 are listed,
// followed by a line giving the total of 10.
QString damageReport(const QString& path, const QStringList& damage)
{
    QString text = QStringLiteral("数据 '") + path + QStringLiteral(" '修复后仍有损坏:");
    for (const QString& problem : damage.mid(0, kListedProblems)) text += u'\n' + problem;
    if (damage.size() > kListedProblems)
        text += QStringLiteral("\n……共 %1 处问题。").arg(damage.size());
    return text + QStringLiteral(
                      "\n\n建议用最近的备份恢复数据：重新启动程序，在登录窗口选择"
                      "“从备份数据中恢复数据。”。");
}

}  // namespace

RepairWindow::RepairWindow(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::RepairWindow>())
{
    ui_->setupUi(this);
    scaleDesignedGeometry(this);
    // No close box: the window closes itself when the check is done.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QString::fromUtf8(kProductTitle));
}

RepairWindow::~RepairWindow() = default;

void RepairWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window shown again after hiding does not start a second check.
    if (started_) return;
    started_ = true;
    // Once the window is on the screen, so its progress shows.
    QTimer::singleShot(0, this, &RepairWindow::run);
}

void RepairWindow::run()
{
    Session& s = session();
    QStringList damage;
    {
        // The busy pointer is scoped to the check, so it is gone before the closing message shows.
        const WaitPointer busy;
        // Whatever throws inside, the code below still runs, so the user always gets a message and
        // the window always closes.
        silently("the check ends with its closing message whatever fails", [&] {
            ui_->LblTip->setText(QStringLiteral("正在核实当前数据结构:..."));
            damage = repairDataFile(s.dataPath);
        });
    }
    if (damage.isEmpty())
        dialogs().message(QStringLiteral("数据 '") + s.dataPath + QStringLiteral(" '已修复完毕!"),
                          Dialogs::Icon::Information, {}, this);
    else
        dialogs().message(damageReport(s.dataPath, damage), Dialogs::Icon::Warning, {}, this);
    // This is set before accept so closeEvent lets the window close from now on.
    finished_ = true;
    accept();
}

void RepairWindow::showObject(const QString& text)
{
    ui_->LblDbObj->setText(text);
    emit objectShown(text);
    // Processing events lets the label repaint between names while the walk runs on the GUI
    // thread.
    QApplication::processEvents();
}

QStringList RepairWindow::repairDataFile(const QString& path)
{
    const QString key = setting::dataKey(session().settings());
    QStringList damage;
    try {
        // This first handle lives only inside the try block; the walk below opens the file again
        // for its structure.
        auto db = openDataFile(path, key);
        damage = db->repair();
        // The search index is made anew from the rows, whatever wrote them.
        ModalProgress rebuilding(ui_->Prb);
        db->rebuildSearchIndex(
            [&](qint64 done, qint64 total) { return rebuilding.advance(done, total); });
    } catch (const EngineError& e) {
        // An engine that cannot mend files leaves the file to the walk; any
        // other failure is damage the repair could not get past.
        if (e.number() != engine_error::kNotSupported) damage = {e.description()};
    }
    // This second progress covers the walk, advancing once per table.
    ModalProgress progress(ui_->Prb);

    StructureDefinition structure;
    if (!silently("a structure that cannot be read ends the walk before it starts",
                  [&] { structure = openDataFile(path, key)->structure(); }))
        return damage;
    const int count = static_cast<int>(structure.tables.size());
    // k counts from 1 so that the last table reports count of count, a full bar.
    for (int k = 1; k <= count; ++k) {
        const TableDefinition& table = structure.tables[k - 1];
        for (const FieldDefinition& field : table.fields) {
            showObject(field.name);
            for (const FieldProperty& property : field.properties) {
                showObject(property.name);
                showObject(QString::number(property.type));
                showObject(property.inherited ? QStringLiteral("True") : QStringLiteral("False"));
            }
        }
        for (const IndexDefinition& index : table.indexes)
            for (const QString& field : index.fields) showObject(field);
        progress.advance(k, count);
    }
    for (const QString& relation : structure.relations) showObject(relation);
    for (const QString& query : structure.queries) showObject(query);
    return damage;
}

void RepairWindow::closeEvent(QCloseEvent* event)
{
    if (finished_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void RepairWindow::keyPressEvent(QKeyEvent* event)
{
    // Esc does not end the check half way.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

}  // namespace tolvane
