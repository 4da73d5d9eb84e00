/*
 * Moves values between the archive window's editors and the columns of a recordset, and tracks
 * which fields differ from what was shown. showRow fills each bound editor and records in shown_
 * the value it ended up holding. writeRow compares the editors against shown_ and written_ to
 * decide what goes into the pending row, and changed() makes the same comparison without writing.
 * showRow and clear both empty written_, so a re-shown or cleared form starts with nothing
 * pending. setEnabled and applyEditLocks only change enabled state and background colour.
 */
#include "ArchiveFields.h"

#include "DatePicker.h"
#include "EditorAccess.h"
#include "PhotoBox.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "ui_ArchiveWindow.h"

#include <algorithm>

namespace tolvane {

ArchiveFields::ArchiveFields(const Ui::ArchiveWindow& ui, QWidget* window)
    : ui_(ui), window_(window)
{
    // showRow reads and writeRow writes in this order, and writeRow stops at the first column that
    // refuses its value, leaving earlier ones already written.
    bindings_ = {
        {QStringLiteral("编号"), ui.txtBanHao},
        {QStringLiteral("交档时间"), ui.dtpDate},
        {QStringLiteral("姓名"), ui.txtName},
        {QStringLiteral("性别"), ui.cboSex},
        {QStringLiteral("出生年月"), ui.dtpChuSheng},
        {QStringLiteral("学历"), ui.cboXueLi},
        {QStringLiteral("工作时间"), ui.dtpGongZuo},
        {QStringLiteral("失业原因"), ui.cboShiYuYuanYing},
        {QStringLiteral("原单位"), ui.txtDanWei},
        {QStringLiteral("退休日期"), ui.dtpTuiXiu},
        {QStringLiteral("调档时间"), ui.dtpDiaoDangShiJian},
        {QStringLiteral("调档原因"), ui.txtDiaoDangYuanYing},
        {QStringLiteral("接档人"), ui.txtJieDangRen},
        {QStringLiteral("联系电话"), ui.txtDianHua},
        {QStringLiteral("家庭住址"), ui.txtZhuZhi},
        {QStringLiteral("身份证号"), ui.txtsfz},
        {QStringLiteral("备注"), ui.txtBeiZhu},
        {QStringLiteral("Item1"), ui.txtItem_1},
        {QStringLiteral("Item2"), ui.txtItem_2},
        {QStringLiteral("Item3"), ui.txtItem_3},
        {QStringLiteral("Item4"), ui.txtItem_4},
        {QStringLiteral("Item5"), ui.txtItem_5},
        {QStringLiteral("照片"), ui.Img},
        {QStringLiteral("照片2"), ui.Img2},
        {QStringLiteral("照片3"), ui.Img3},
        {QStringLiteral("照片4"), ui.Img4},
    };

    // Browsing shows every editor disabled; its text must stay easy to read.
    for (QWidget* editor : allEditors()) {
        // Copies the active text colour into the disabled state, so a disabled editor keeps
        // normal-coloured text instead of Qt's greyed text.
        QPalette p = editor->palette();
        p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
        editor->setPalette(p);
    }
    // The date handed in shows in the system's short form; a stored null shows
    // as an empty picker.
    ui.dtpDate->setDisplayFormat(shortDateFormat());
    // A refused typed date names its field.
    for (const Binding& b : bindings_) {
        // Qt date edits show the special value text when the value is at its minimum, so a single
        // space makes such a picker look empty.
        if (auto* picker = qobject_cast<DatePicker*>(b.editor)) {
            picker->setSpecialValueText(QStringLiteral(" "));
            picker->setFieldName(b.column);
        }
    }
    // Puts a null in shown_ for every binding, the baseline that changed() and writeRow compare
    // against until a row is shown.
    clear(false);

    // Both boxes of custom item 1 show one column: whichever is typed into,
    // the other follows, so either may be saved.
    QObject::connect(ui.txtItem_1, &QLineEdit::textChanged, ui.txtItem_0,
                     [this](const QString& t) { setEditorText(ui_.txtItem_0, t); });
    // The inequality check ends the echo: setting txtItem_0 from txtItem_1 fires this handler,
    // which finds both texts equal and sets nothing back.
    QObject::connect(ui.txtItem_0, &QPlainTextEdit::textChanged, ui.txtItem_1, [this] {
        const QString t = ui_.txtItem_0->toPlainText();
        if (ui_.txtItem_1->text() != t) ui_.txtItem_1->setText(t);
    });
}

// txtItem_0 has no binding, so showRow and writeRow never touch it; it gets its text only through
// the signals joining it to txtItem_1.
QList<QWidget*> ArchiveFields::allEditors() const
{
    QList<QWidget*> editors;
    for (const Binding& b : bindings_) editors << b.editor;
    editors << ui_.txtItem_0;
    return editors;
}

// An empty text or an empty picture gives a null, so an empty box and a null column compare equal
// against shown_.
QVariant ArchiveFields::editorValue(QWidget* editor) const
{
    if (auto* d = qobject_cast<QDateEdit*>(editor)) return dateValue(d);
    if (auto* p = qobject_cast<PhotoBox*>(editor))
        return p->data().isEmpty() ? QVariant() : QVariant(p->data());
    const QString text = editorText(editor);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Null reaches a text editor as an empty string, which editorValue turns back into null.
void ArchiveFields::setEditorValue(QWidget* editor, const QVariant& value)
{
    if (auto* d = qobject_cast<QDateEdit*>(editor))
        setDateValue(d, value);
    else if (auto* p = qobject_cast<PhotoBox*>(editor))
        p->setData(value.toByteArray());
    else
        setEditorText(editor, value.isNull() ? QString() : value.toString());
}

void ArchiveFields::showRow(Recordset& records,
                            const std::function<void(const EngineError&)>& onError)
{
    written_.clear();
    // With no current row the form is emptied, and shown_ becomes all nulls.
    if (!records.hasCurrent()) return clear(false);
    for (const Binding& b : bindings_) {
        QVariant v;
        // A photo whose box is hidden is not read at all: pictures are large.
        if (qobject_cast<PhotoBox*>(b.editor) && b.editor->isHidden()) {
            setEditorValue(b.editor, v);
            shown_.insert(b.editor, v);
            continue;
        }
        try {
            v = records.value(b.column);
        } catch (const EngineError& e) {
            // A missing column is ignored and the editor is left empty. Any other failure is
            // reported, and the loop still continues with a null.
            if (e.number() != engine_error::kItemNotFound && onError) onError(e);
        }
        setEditorValue(b.editor, v);
        // Stores what the editor now yields rather than v, so a stored "" and a null both count as
        // null when compared later.
        shown_.insert(b.editor, editorValue(b.editor));
    }
}

void ArchiveFields::clear(bool keepWorkStart)
{
    written_.clear();
    for (const Binding& b : bindings_) {
        if (keepWorkStart && b.editor == ui_.dtpGongZuo) continue;
        setEditorValue(b.editor, {});
        shown_.insert(b.editor, QVariant());
    }
}

void ArchiveFields::writeRow(Recordset& records, bool all)
{
    // Cleared first, so after a failure of any other kind refusedEditor() returns null.
    refused_ = nullptr;
    for (const Binding& b : bindings_) {
        const QVariant v = editorValue(b.editor);
        // Photos ignore the all flag: even a new row gets a picture only when one was put in.
        if (auto* p = qobject_cast<PhotoBox*>(b.editor)) {
            // Pictures are written only when one was put in.
            if (!p->isChanged()) continue;
        } else if (!all && v == shown_.value(b.editor) && !written_.contains(b.editor)) {
            continue;
        }
        try {
            records.setValue(b.column, v);
        } catch (const EngineError& e) {
            // Only type-conversion failures are reworded, choosing the number message when the
            // column is numeric. Other errors propagate unchanged.
            if (e.number() != engine_error::kTypeConversion) throw;
            refused_ = b.editor;
            const QString text = editorText(b.editor);
            throw EngineError(
                e.number(),
                records.fieldKind(b.column) == FieldKind::Number
                    ? QStringLiteral("“%1”只能填写数字，“%2”不是数字。").arg(b.column, text)
                    : QStringLiteral("“%1”中的“%2”不符合这一项的类型。").arg(b.column, text));
        }
        // A value written into a pending row stays there until the row is
        // saved, so it is written again even if the editor goes back to the
        // shown value.
        written_.insert(b.editor);
    }
}

void ArchiveFields::rememberShown()
{
    for (const Binding& b : bindings_) shown_.insert(b.editor, editorValue(b.editor));
}

bool ArchiveFields::changed() const
{
    // Any value already written makes the row count as changed, whatever the editors now hold.
    if (!written_.isEmpty()) return true;
    return std::any_of(bindings_.begin(), bindings_.end(), [this](const Binding& b) {
        if (auto* p = qobject_cast<PhotoBox*>(b.editor)) return p->isChanged();
        // A date still being typed counts as changed even while its value matches the shown one.
        if (auto* d = qobject_cast<DatePicker*>(b.editor); d && d->isTyping()) return true;
        return editorValue(b.editor) != shown_.value(b.editor);
    });
}

void ArchiveFields::setEnabled(bool on)
{
    const Ui::ArchiveWindow& u = ui_;
    const QColor back = on ? QColor(Qt::white) : window_->palette().color(QPalette::Window);
    for (QWidget* e : std::initializer_list<QWidget*>{
             u.txtBanHao, u.txtName, u.cboXueLi, u.cboSex, u.txtBeiZhu, u.txtDanWei, u.txtsfz,
             u.cboShiYuYuanYing, u.txtDiaoDangYuanYing, u.txtJieDangRen, u.txtDianHua, u.txtZhuZhi,
             u.txtItem_0, u.txtItem_1, u.txtItem_2, u.txtItem_3, u.txtItem_4, u.txtItem_5})
        setBackColor(e, back);
    // Photo boxes stay enabled and their buttons are switched below instead. txtItem_0 has no
    // binding, so it is handled separately.
    for (const Binding& b : bindings_)
        if (!qobject_cast<PhotoBox*>(b.editor)) b.editor->setEnabled(on);
    u.txtItem_0->setEnabled(on);
    for (QPushButton* b : {u.cmdPhoto, u.cmdphoto2, u.cmdphoto3, u.cmdphoto4}) b->setEnabled(on);
    u.cmdStart->setEnabled(on);
}

void ArchiveFields::lock(QWidget* editor)
{
    // Only text-like editors take the window colour; date pickers and buttons are only disabled.
    editor->setEnabled(false);
    if (qobject_cast<QLineEdit*>(editor) || qobject_cast<QComboBox*>(editor) ||
        qobject_cast<QPlainTextEdit*>(editor))
        setBackColor(editor, window_->palette().color(QPalette::Window));
}

void ArchiveFields::applyEditLocks(const std::function<bool(const QString&)>& granted)
{
    const Ui::ArchiveWindow& u = ui_;
    // The tag2 right covers the main fields, the four photo buttons and cmdStart together.
    if (!granted(QStringLiteral("tag2"))) {
        for (QWidget* e : std::initializer_list<QWidget*>{
                 u.txtBanHao,   u.txtName,          u.dtpDate,       u.cboXueLi,   u.cboSex,
                 u.dtpChuSheng, u.dtpTuiXiu,        u.txtBeiZhu,     u.txtDanWei,  u.txtsfz,
                 u.dtpGongZuo,  u.cboShiYuYuanYing, u.txtJieDangRen, u.txtDianHua, u.txtZhuZhi,
                 u.cmdPhoto,    u.cmdphoto2,        u.cmdphoto3,     u.cmdphoto4,  u.cmdStart})
            lock(e);
    }
    if (!granted(QStringLiteral("tag5"))) {
        lock(u.txtItem_1);
        lock(u.txtItem_0);
    }
    // Custom items 2 to 5 each have a right of their own, tag6 to tag9.
    const std::pair<const char*, QWidget*> items[] = {
        {"tag6", u.txtItem_2}, {"tag7", u.txtItem_3}, {"tag8", u.txtItem_4}, {"tag9", u.txtItem_5}};
    for (const auto& [right, editor] : items)
        if (!granted(QString::fromLatin1(right))) lock(editor);
    if (!granted(QStringLiteral("tag10"))) lock(u.dtpDiaoDangShiJian);
    if (!granted(QStringLiteral("tag11"))) lock(u.txtDiaoDangYuanYing);
}

}  // namespace tolvane
