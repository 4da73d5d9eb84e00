#include "RepairWindow.h"

#include "session/Session.h"
#include "storage/DataFile.h"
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
    if (started_) return;
    started_ = true;
    // Once the window is on the screen, so its progress shows.
    QTimer::singleShot(0, this, &RepairWindow::run);
}

void RepairWindow::run()
{
    Session& s = session();
    {
        const WaitPointer busy;
        silently("the check ends with its closing message whatever fails", [&] {
            ui_->LblTip->setText(QStringLiteral("正在核实当前数据结构:..."));
            repairDataFile(s.dataPath);
        });
    }
    dialogs().message(QStringLiteral("数据 '") + s.dataPath + QStringLiteral(" '已修复完毕!"),
                      Dialogs::Icon::Information, {}, this);
    finished_ = true;
    accept();
}

void RepairWindow::showObject(const QString& text)
{
    ui_->LblDbObj->setText(text);
    emit objectShown(text);
    QApplication::processEvents();
}

void RepairWindow::repairDataFile(const QString& path)
{
    const QString key = setting::dataKey(session().settings());
    silently("an engine that cannot mend the file leaves it to the walk", [&] {
        auto db = openDataFile(path, key);
        db->repair();
        // The search index is made anew from the rows, whatever wrote them.
        ModalProgress rebuilding(ui_->Prb);
        db->rebuildSearchIndex(
            [&](qint64 done, qint64 total) { return rebuilding.advance(done, total); });
    });
    ModalProgress progress(ui_->Prb);

    StructureDefinition structure;
    if (!silently("a structure that cannot be read ends the walk before it starts",
                  [&] { structure = openDataFile(path, key)->structure(); }))
        return;
    const int count = static_cast<int>(structure.tables.size());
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
