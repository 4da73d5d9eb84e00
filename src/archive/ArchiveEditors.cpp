/*
 * Builds the archive entry form by hand: editors, labels, photo boxes and buttons, all placed in
 * twips, with each stored editor tied to a column name in bindings_. showRow fills the editors
 * from the Recordset's current row and records each shown value in shown_. writeRow writes back
 * only the editors whose value differs from shown_ or that were already written into the pending
 * row (written_), unless told to write all of them. clear resets both maps. setControlsEnabled
 * switches the form between browsing and editing, and applyEditLocks then disables what the
 * operator is not granted.
 */
#include "ArchiveEditors.h"

#include "DatePicker.h"
#include "EditorAccess.h"
#include "MemoEdit.h"
#include "PhotoBox.h"
#include "RecordNavigator.h"
#include "storage/EngineError.h"
#include "storage/Recordset.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

namespace tolvane {

namespace {

// Sizes in twips, turned into pixels by twipsRect and twipsSize; kBoxHeight is the height place()
// gives an editor unless told otherwise.
constexpr int kBoxHeight = 315;
constexpr int kLabelWidth = 1250;
constexpr int kWideWidth = 5115;

QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top, const QString& name = {})
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    // Right-aligned and reaching further left than its place, so a long
    // custom item name still ends right in front of its editor.
    l->setGeometry(twipsRect(left - ArchiveEditors::kLabelSpill, top,
                             kLabelWidth + ArchiveEditors::kLabelSpill, 255));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Names and positions a widget that already has its parent, and returns the same pointer, so it
// can be created, placed and assigned in one expression.
template <typename W>
W* place(W* w, const QString& name, int left, int top, int width, int height = kBoxHeight)
{
    w->setObjectName(name);
    w->setGeometry(twipsRect(left, top, width, height));
    return w;
}

QComboBox* makeCombo(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    // Editable with NoInsert: typed text stays as the edit text but is never added to the list,
    // and the box starts empty rather than on its first item.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(items);
    c->setEditText({});
    return c;
}

QDateEdit* makePicker(QWidget* parent, const QString& name, const QString& format)
{
    auto* d = new DatePicker(parent);
    d->setObjectName(name);
    d->setDisplayFormat(format);
    d->setCalendarPopup(true);
    // A stored null shows as an empty picker.
    d->setSpecialValueText(QStringLiteral(" "));
    // The minimum date stands for null: the special text " " shows exactly when the date equals
    // the minimum, and dateValue turns that date back into null.
    d->setDate(d->minimumDate());
    return d;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, int left,
                        int top, int width = 1150, int height = 375)
{
    auto* b = place(new QPushButton(text, parent), name, left, top, width, height);
    // Enter on a focused button presses it, as operators are used to.
    b->setAutoDefault(true);
    return b;
}

}  // namespace

QString ArchiveEditors::shortDateFormat()
{
    // The program runs in Chinese whatever the desktop is set to, and so do its dates.
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    // A two-digit year is widened; for a short format "yy/M/d" this gives "yyyy/M/d", while a
    // format that already has "yyyy" is left as it is.
    if (!f.contains(QStringLiteral("yyyy")))
        f.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return f;
}

ArchiveEditors::ArchiveEditors(QWidget* window) : window_(window)
{
    build(window);
}

// Index 3 gives "自定义项目三:"; any index outside 1 to 5 gives an empty string.
QString ArchiveEditors::defaultItemCaption(int index)
{
    static const char* const names[] = {"一", "二", "三", "四", "五"};
    if (index < 1 || index > 5) return {};
    return QStringLiteral("自定义项目") + QString::fromUtf8(names[index - 1]) + u':';
}

void ArchiveEditors::build(QWidget* w)
{
    banner = new QLabel(QStringLiteral("档案录入"), w);
    banner->setObjectName(QStringLiteral("lblTitle"));
    banner->setGeometry(twipsRect(480, 120, 6480, 540));
    banner->setAlignment(Qt::AlignCenter);
    QFont bf = banner->font();
    bf.setPointSizeF(18);
    bf.setBold(true);
    banner->setFont(bf);
    banner->setStyleSheet(QStringLiteral("color: #000080;"));

    const int leftLabel = 495;
    const int rightLabel = 3900;
    // Each label is set 50 twips below its editor's top and kept in labels_ under that editor, so
    // it can be found from the editor.
    auto pair = [&](QWidget* editor, const QString& caption, int labelLeft, int top,
                    const QString& labelName = {}) {
        labels_.insert(editor, makeLabel(w, caption, labelLeft, top + 50, labelName));
    };

    // Fixed rows.
    txtBanHao = place(new QLineEdit(w), QStringLiteral("txtBanHao"), 1870, 855, 1400);
    pair(txtBanHao, QStringLiteral("编 号:"), leftLabel, 855);
    cmdStart =
        makeButton(w, QStringLiteral("cmdStart"), QStringLiteral("."), 3300, 855, 375, kBoxHeight);
    dtpDate = place(makePicker(w, QStringLiteral("dtpDate"), shortDateFormat()),
                    QStringLiteral("dtpDate"), 5250, 840, kRightEditorWidth - 15);
    pair(dtpDate, QStringLiteral("交档时间:"), rightLabel, 840);
    txtName = place(new QLineEdit(w), QStringLiteral("txtName"), 1830, 1410, kLeftEditorWidth);
    pair(txtName, QStringLiteral("姓 名:"), leftLabel, 1410);
    cboSex =
        place(makeCombo(w, QStringLiteral("cboSex"), {QStringLiteral("男"), QStringLiteral("女")}),
              QStringLiteral("cboSex"), 5235, 1410, kRightEditorWidth);
    pair(cboSex, QStringLiteral("性 别:"), rightLabel, 1410);
    dtpChuSheng = place(makePicker(w, QStringLiteral("dtpChuSheng"), QStringLiteral("yyyy-MM")),
                        QStringLiteral("dtpChuSheng"), 1830, 1860, kLeftEditorWidth);
    pair(dtpChuSheng, QStringLiteral("出生年月:"), leftLabel, 1860);

    // The optional pairs; arrangeFields places them. Created in the order of
    // the layout so Tab follows the rows.
    auto optional = [&](QWidget* editor, const QString& name, const QString& caption,
                        const QString& labelName = {}) {
        editor->setObjectName(name);
        // Only the size is set here; the label is made at 0,0, and both are moved into place
        // later.
        editor->resize(twipsSize(kLeftEditorWidth, kBoxHeight));
        labels_.insert(editor, makeLabel(w, caption, 0, 0, labelName));
    };
    cboXueLi = makeCombo(w, QStringLiteral("cboXueLi"),
                         {QStringLiteral("小学"), QStringLiteral("初中"), QStringLiteral("高中"),
                          QStringLiteral("大专"), QStringLiteral("本科"), QStringLiteral("硕士"),
                          QStringLiteral("博士"), QStringLiteral("中专"), QStringLiteral("中技"),
                          QStringLiteral("职中")});
    optional(cboXueLi, QStringLiteral("cboXueLi"), QStringLiteral("学 历:"));
    dtpGongZuo = makePicker(w, QStringLiteral("dtpGongZuo"), QStringLiteral("yyyy-MM"));
    optional(dtpGongZuo, QStringLiteral("dtpGongZuo"), QStringLiteral("工作时间:"));
    cboShiYuYuanYing = makeCombo(w, QStringLiteral("cboShiYuYuanYing"),
                                 {QStringLiteral("企业改制"), QStringLiteral("企业破产")});
    optional(cboShiYuYuanYing, QStringLiteral("cboShiYuYuanYing"), QStringLiteral("失业原因："));
    txtDanWei = new QLineEdit(w);
    optional(txtDanWei, QStringLiteral("txtDanWei"), QStringLiteral("原单位:"));
    dtpTuiXiu = makePicker(w, QStringLiteral("dtpTuiXiu"), QStringLiteral("yyyy-MM"));
    optional(dtpTuiXiu, QStringLiteral("dtpTuiXiu"), QStringLiteral("退休日期:"));
    dtpDiaoDangShiJian =
        makePicker(w, QStringLiteral("dtpDiaoDangShiJian"), QStringLiteral("yyyy-MM-dd"));
    optional(dtpDiaoDangShiJian, QStringLiteral("dtpDiaoDangShiJian"), QStringLiteral("调档时间:"));
    txtDiaoDangYuanYing = new QLineEdit(w);
    optional(txtDiaoDangYuanYing, QStringLiteral("txtDiaoDangYuanYing"),
             QStringLiteral("调档原因:"));
    txtJieDangRen = new QLineEdit(w);
    optional(txtJieDangRen, QStringLiteral("txtJieDangRen"), QStringLiteral("接档人:"));
    txtDianHua = new QLineEdit(w);
    optional(txtDianHua, QStringLiteral("txtDianHua"), QStringLiteral("联系电话:"));
    for (int i = 1; i <= 5; ++i) {
        txtItem[i] = new QLineEdit(w);
        const QString name = QStringLiteral("txtItem(%1)").arg(i);
        optional(txtItem[i], name, defaultItemCaption(i), QStringLiteral("lblitem(%1)").arg(i));
        // lblitem[i] is the label beside txtItem[i], read back from labels_ right after optional()
        // has made it.
        lblitem[i] = labels_.value(txtItem[i]);
    }
    txtZhuZhi = new QLineEdit(w);
    optional(txtZhuZhi, QStringLiteral("txtZhuZhi"), QStringLiteral("家庭住址:"));
    // The address box is wider than the other optional editors: kWideWidth + 45 = 5160 twips.
    txtZhuZhi->resize(twipsSize(kWideWidth + 45, kBoxHeight));

    // The large box for custom item 1, top right.
    lblitem[0] = new QLabel(defaultItemCaption(1), w);
    lblitem[0]->setObjectName(QStringLiteral("lblitem(0)"));
    lblitem[0]->setGeometry(twipsRect(7920, 720, 4000, 255));
    txtItem0 = place(new MemoEdit(w), QStringLiteral("txtItem(0)"), 7680, 1080, 5355, 1455);
    txtItem0->setTabChangesFocus(true);
    // This label is also registered as the memo box's label, so a lookup in labels_ by txtItem0
    // finds it.
    labels_.insert(txtItem0, lblitem[0]);

    txtsfz = place(new QLineEdit(w), QStringLiteral("txtsfz"), 1850, 5880, kWideWidth);
    pair(txtsfz, QStringLiteral("身份证号:"), leftLabel, 5880, QStringLiteral("lblitem(6)"));
    // lblitem[6] keeps the ID number's label with the custom item labels.
    lblitem[6] = labels_.value(txtsfz);
    txtBeiZhu = place(new QLineEdit(w), QStringLiteral("txtBeiZhu"), 1850, 6285, kWideWidth);
    pair(txtBeiZhu, QStringLiteral("备 注:"), leftLabel, 6285);

    makeLabel(w, QStringLiteral("状 态:"), leftLabel, 6720);
    dta = new RecordNavigator(w);
    // The navigator has no binding; it is placed but never read or written with the row.
    dta->setGeometry(twipsRect(1850, 6720, kWideWidth, 345));

    // Photos at the right.
    const struct {
        const char* box;
        const char* button;
        const char* caption;
        int left, top, height, buttonLeft, buttonTop;
    } photos[] = {
        {"Img", "cmdPhoto", "照片一", 7680, 2880, 1755, 8280, 4680},
        {"Img2", "cmdphoto2", "照片二", 7680, 5160, 1635, 8280, 6960},
        {"Img3", "cmdphoto3", "照片三", 10920, 2880, 1755, 11520, 4680},
        {"Img4", "cmdphoto4", "照片四", 10920, 5160, 1635, 11520, 6960},
    };
    for (int i = 0; i < 4; ++i) {
        const auto& p = photos[i];
        // Img[i] and cmdPhoto[i] come from the same row of the table, so each button sits under
        // its own photo box.
        Img[i] = place(new PhotoBox(w), QString::fromLatin1(p.box), p.left, p.top, 2115, p.height);
        cmdPhoto[i] = makeButton(w, QString::fromLatin1(p.button), QString::fromUtf8(p.caption),
                                 p.buttonLeft, p.buttonTop, 915, 315);
    }

    lbltip = new QLabel(QStringLiteral("本次录入人数:0"), w);
    lbltip->setObjectName(QStringLiteral("lbltip"));
    lbltip->setGeometry(twipsRect(4260, 7320, 3300, 240));
    Prb = place(new QProgressBar(w), QStringLiteral("Prb"), 1850, 7290, kWideWidth, 240);
    // Made hidden; the form shows nothing in its place until something shows the bar.
    Prb->hide();

    buttonFrame = place(new QFrame(w), QStringLiteral("Frame1"), 480, 7560, 12375, 1515);
    buttonFrame->setFrameShape(QFrame::Box);
    buttonFrame->setFrameShadow(QFrame::Sunken);
    // Columns are 1500 twips apart starting at 360, and row 0 is at 300, any other row at 900; for
    // example column 3 of row 0 lands at (4860, 300).
    auto button = [&](const char* name, const char* text, int column, int row) {
        return makeButton(buttonFrame, QString::fromLatin1(name), QString::fromUtf8(text),
                          360 + column * 1500, row == 0 ? 300 : 900);
    };
    cmdNew = button("cmdNew", "新增 &A", 0, 0);
    // cmdNew is the frame's default button.
    cmdNew->setDefault(true);
    cmdCancel = button("cmdCancel", "取消 &C", 1, 0);
    cmdDelete = button("cmdDelete", "删除 &D", 2, 0);
    cmdEdit = button("cmdEdit", "修改 &E", 3, 0);
    cmdFind = button("cmdFind", "定位 &S", 4, 0);
    cmdPrint = button("cmdPrint", "打印 &P", 5, 0);
    cmdSet = button("cmdSet", "退休设置", 6, 0);
    cek = button("cek", "<=", 7, 0);
    cek->setCheckable(true);
    // Unlike the other buttons, the toggle does not react to Enter when it has the focus.
    cek->setAutoDefault(false);
    cek->setToolTip(QStringLiteral("显示自定义项目1以方便输入更多内容"));
    cmdList = button("cmdList", "列表 &L", 0, 1);
    cmdQuery = button("cmdQuery", "查询 &Q", 1, 1);

    // The order here is the order showRow reads, writeRow writes and allEditors lists the editors;
    // the memo box is left out because txtItem[1] carries the same column.
    bindings_ = {
        {QStringLiteral("编号"), txtBanHao},
        {QStringLiteral("交档时间"), dtpDate},
        {QStringLiteral("姓名"), txtName},
        {QStringLiteral("性别"), cboSex},
        {QStringLiteral("出生年月"), dtpChuSheng},
        {QStringLiteral("学历"), cboXueLi},
        {QStringLiteral("工作时间"), dtpGongZuo},
        {QStringLiteral("失业原因"), cboShiYuYuanYing},
        {QStringLiteral("原单位"), txtDanWei},
        {QStringLiteral("退休日期"), dtpTuiXiu},
        {QStringLiteral("调档时间"), dtpDiaoDangShiJian},
        {QStringLiteral("调档原因"), txtDiaoDangYuanYing},
        {QStringLiteral("接档人"), txtJieDangRen},
        {QStringLiteral("联系电话"), txtDianHua},
        {QStringLiteral("家庭住址"), txtZhuZhi},
        {QStringLiteral("身份证号"), txtsfz},
        {QStringLiteral("备注"), txtBeiZhu},
        {QStringLiteral("Item1"), txtItem[1]},
        {QStringLiteral("Item2"), txtItem[2]},
        {QStringLiteral("Item3"), txtItem[3]},
        {QStringLiteral("Item4"), txtItem[4]},
        {QStringLiteral("Item5"), txtItem[5]},
        {QStringLiteral("照片"), Img[0]},
        {QStringLiteral("照片2"), Img[1]},
        {QStringLiteral("照片3"), Img[2]},
        {QStringLiteral("照片4"), Img[3]},
    };

    // Browsing shows every editor disabled; its text must stay easy to read.
    for (const Binding& b : bindings_) {
        QPalette p = b.editor->palette();
        p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
        b.editor->setPalette(p);
    }
    {
        // The memo box has no binding, so it gets the same readable disabled text on its own.
        QPalette p = txtItem0->palette();
        p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
        txtItem0->setPalette(p);
    }

    // Both boxes of custom item 1 show one column: whichever is typed into,
    // the other follows, so either may be saved.
    QObject::connect(txtItem[1], &QLineEdit::textChanged, txtItem0,
                     [this](const QString& t) { setEditorText(txtItem0, t); });
    // The comparison stops the echo: txtItem[1] is set only when its text differs, so the two
    // connections do not keep calling each other.
    QObject::connect(txtItem0, &QPlainTextEdit::textChanged, txtItem[1], [this] {
        const QString t = txtItem0->toPlainText();
        if (txtItem[1]->text() != t) txtItem[1]->setText(t);
    });
}

// The bound editors in binding order, with the memo box last.
QList<QWidget*> ArchiveEditors::allEditors() const
{
    QList<QWidget*> editors;
    for (const Binding& b : bindings_) editors << b.editor;
    editors << txtItem0;
    return editors;
}

// A date on the picker's minimum is null; any other date comes back as that day's start, at 00:00.
QVariant ArchiveEditors::dateValue(const QDateEdit* picker)
{
    if (picker->date() == picker->minimumDate()) return {};
    return picker->date().startOfDay();
}

// A null value, or one that gives no valid date, sets the minimum date, which shows as the blank
// special text.
void ArchiveEditors::setDateValue(QDateEdit* picker, const QVariant& value)
{
    QDate d;
    if (!value.isNull()) d = value.toDateTime().date();
    picker->setDate(d.isValid() ? d : picker->minimumDate());
}

// Empty text and an empty photo both become a null QVariant, so an emptied box writes null rather
// than an empty value.
QVariant ArchiveEditors::editorValue(QWidget* editor) const
{
    if (auto* d = qobject_cast<QDateEdit*>(editor)) return dateValue(d);
    if (auto* p = qobject_cast<PhotoBox*>(editor))
        return p->data().isEmpty() ? QVariant() : QVariant(p->data());
    const QString text = editorText(editor);
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// A null value clears a text editor; a non-null one is written as its string form.
void ArchiveEditors::setEditorValue(QWidget* editor, const QVariant& value)
{
    if (auto* d = qobject_cast<QDateEdit*>(editor))
        setDateValue(d, value);
    else if (auto* p = qobject_cast<PhotoBox*>(editor))
        p->setData(value.toByteArray());
    else
        setEditorText(editor, value.isNull() ? QString() : value.toString());
}

// shown_ keeps what the editor reports after being set, not the raw column value. A date stored
// with a time of 14:30 is kept at 00:00 of that day, which is what editorValue returns later, so
// an untouched picker is not written back.
void ArchiveEditors::showRow(Recordset& rs, const std::function<void(int, const QString&)>& onError)
{
    written_.clear();
    // With no current row, the form is emptied and every entry in shown_ is set to null.
    if (!rs.hasCurrent()) return clear(false);
    for (const Binding& b : bindings_) {
        QVariant v;
        // A photo whose box is hidden is not read at all: pictures are large.
        if (qobject_cast<PhotoBox*>(b.editor) && b.editor->isHidden()) {
            // A hidden photo box is emptied and its shown_ entry set to null without reading the
            // column.
            setEditorValue(b.editor, v);
            shown_.insert(b.editor, v);
            continue;
        }
        try {
            v = rs.value(b.column);
        } catch (const EngineError& e) {
            // A missing column leaves the editor empty without any report; other engine errors go
            // to onError, when one is given, and the editor is still cleared.
            if (e.number() != engine_error::kItemNotFound && onError)
                onError(e.number(), e.description());
        }
        setEditorValue(b.editor, v);
        shown_.insert(b.editor, editorValue(b.editor));
    }
}

// With keepWorkStart, dtpGongZuo keeps both its value and its shown_ entry; every other bound
// editor is set to null.
void ArchiveEditors::clear(bool keepWorkStart)
{
    written_.clear();
    for (const Binding& b : bindings_) {
        if (keepWorkStart && b.editor == dtpGongZuo) continue;
        setEditorValue(b.editor, {});
        shown_.insert(b.editor, QVariant());
    }
}

// With all set, every text and date editor is written. Otherwise, an editor shown as "A" and
// changed to "B" is written and added to written_; changed back to "A", it is still written
// because it is in written_.
void ArchiveEditors::writeRow(Recordset& rs, bool all)
{
    for (const Binding& b : bindings_) {
        const QVariant v = editorValue(b.editor);
        // A photo's write depends only on isChanged, never on shown_ or all.
        if (auto* p = qobject_cast<PhotoBox*>(b.editor)) {
            // Pictures are written only when one was put in.
            if (!p->isChanged()) continue;
        } else if (!all && v == shown_.value(b.editor) && !written_.contains(b.editor)) {
            continue;
        }
        rs.setValue(b.column, v);
        // A value written into a pending row stays there until the row is
        // saved, so it is written again even if the editor goes back to the
        // shown value.
        written_.insert(b.editor);
    }
}

void ArchiveEditors::setControlsEnabled(bool on)
{
    // Text boxes are white while editing and take the window's colour while browsing; pickers and
    // photo boxes keep their own background.
    const QColor back = on ? QColor(Qt::white) : window_->palette().color(QPalette::Window);
    for (QWidget* e : std::initializer_list<QWidget*>{
             txtBanHao, txtName, cboXueLi, cboSex, txtBeiZhu, txtDanWei, txtsfz, cboShiYuYuanYing,
             txtDiaoDangYuanYing, txtJieDangRen, txtDianHua, txtZhuZhi, txtItem0, txtItem[1],
             txtItem[2], txtItem[3], txtItem[4], txtItem[5]})
        setBackColor(e, back);
    // Photo boxes are never disabled here; their buttons are switched instead.
    for (const Binding& b : bindings_)
        if (!qobject_cast<PhotoBox*>(b.editor)) b.editor->setEnabled(on);
    txtItem0->setEnabled(on);
    for (QPushButton* b : cmdPhoto) b->setEnabled(on);
    cmdStart->setEnabled(on);
}

// Every editor is disabled, but only line edits, combo boxes and plain-text boxes also take the
// window's colour; pickers and buttons are only disabled.
void ArchiveEditors::lock(QWidget* editor)
{
    editor->setEnabled(false);
    if (qobject_cast<QLineEdit*>(editor) || qobject_cast<QComboBox*>(editor) ||
        qobject_cast<QPlainTextEdit*>(editor))
        setBackColor(editor, window_->palette().color(QPalette::Window));
}

// Locks only ever disable, so calling setControlsEnabled(true) after this would enable the locked
// editors again.
void ArchiveEditors::applyEditLocks(const std::function<bool(const QString&)>& granted)
{
    // Without tag2, the fixed fields, all four photo buttons and cmdStart are locked;
    // dtpDiaoDangShiJian and txtDiaoDangYuanYing are not among them.
    if (!granted(QStringLiteral("tag2"))) {
        for (QWidget* e : std::initializer_list<QWidget*>{
                 txtBanHao,   txtName,          dtpDate,       cboXueLi,    cboSex,
                 dtpChuSheng, dtpTuiXiu,        txtBeiZhu,     txtDanWei,   txtsfz,
                 dtpGongZuo,  cboShiYuYuanYing, txtJieDangRen, txtDianHua,  txtZhuZhi,
                 cmdPhoto[0], cmdPhoto[1],      cmdPhoto[2],   cmdPhoto[3], cmdStart})
            lock(e);
    }
    // tag5 guards both boxes of custom item 1 together, so neither can be typed in while the other
    // is locked.
    if (!granted(QStringLiteral("tag5"))) {
        lock(txtItem[1]);
        lock(txtItem0);
    }
    // Items 2 to 5 are checked against tag6 to tag9: item 2 asks for "tag6", and item 5 asks for
    // "tag9".
    for (int i = 2; i <= 5; ++i)
        if (!granted(QStringLiteral("tag%1").arg(i + 4))) lock(txtItem[i]);
    if (!granted(QStringLiteral("tag10"))) lock(dtpDiaoDangShiJian);
    if (!granted(QStringLiteral("tag11"))) lock(txtDiaoDangYuanYing);
}

}  // namespace tolvane
