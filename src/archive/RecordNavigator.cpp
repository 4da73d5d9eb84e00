/*
 * Builds the navigator row and sends each of its four moves through one wrapper. The wrapper emits
 * aboutToMove so bound editors store the row, lets the move act on the record set only when the
 * set has rows, and turns an EngineError into the error signal. It then emits repositioned in
 * every case, even after a failure. While no record set is given or the widget is disabled, a move
 * does nothing and emits no signal.
 */
#include "RecordNavigator.h"

#include "storage/Recordset.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace tolvane {

namespace {

// Edge buttons (first, last) show a bar-and-triangle text instead of the bare arrow, so they
// differ from previous and next, which share their arrow types.
QToolButton* navButton(QWidget* parent, const QString& name, Qt::ArrowType arrow,
                       const QString& tip, bool edge)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(arrow);
    if (edge) b->setText(arrow == Qt::LeftArrow ? QStringLiteral("|◀") : QStringLiteral("▶|"));
    b->setToolButtonStyle(edge ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    b->setToolTip(tip);
    // The navigator is worked with the mouse and its shortcuts; keeping it out
    // of the tab chain keeps Enter and Tab among the editors.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(false);
    return b;
}

}  // namespace

RecordNavigator::RecordNavigator(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dta"));
    first_ = navButton(this, QStringLiteral("dtaFirst"), Qt::LeftArrow,
                       QStringLiteral("第一个 (Ctrl+Home)"), true);
    previous_ = navButton(this, QStringLiteral("dtaPrevious"), Qt::LeftArrow,
                          QStringLiteral("上一个 (PgUp)"), false);
    next_ = navButton(this, QStringLiteral("dtaNext"), Qt::RightArrow,
                      QStringLiteral("下一个 (PgDown)"), false);
    last_ = navButton(this, QStringLiteral("dtaLast"), Qt::RightArrow,
                      QStringLiteral("最后一个 (Ctrl+End)"), true);
    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("dtaCaption"));
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setFrameShape(QFrame::StyledPanel);
    caption_->setAutoFillBackground(true);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(first_);
    row->addWidget(previous_);
    row->addWidget(caption_, 1);
    row->addWidget(next_);
    row->addWidget(last_);

    connect(first_, &QToolButton::clicked, this, &RecordNavigator::moveFirst);
    connect(previous_, &QToolButton::clicked, this, &RecordNavigator::movePrevious);
    connect(next_, &QToolButton::clicked, this, &RecordNavigator::moveNext);
    connect(last_, &QToolButton::clicked, this, &RecordNavigator::moveLast);
}

void RecordNavigator::setCaption(const QString& caption)
{
    caption_->setText(caption);
}

QString RecordNavigator::caption() const
{
    return caption_->text();
}

template <typename Move>
void RecordNavigator::run(Move move)
{
    if (!records_ || !isEnabled()) return;
    emit aboutToMove();
    try {
        if (!records_->isEmpty()) move(*records_);
    } catch (const EngineError& e) {
        emit error(e);
    }
    emit repositioned();
}

void RecordNavigator::moveFirst()
{
    run([](Recordset& records) { records.moveFirst(); });
}

void RecordNavigator::movePrevious()
{
    run([](Recordset& records) {
        // With no current row, previous lands on the first row. Stepping back from the first row
        // reaches bof, and the move returns to the first, so the set never stays before it.
        if (!records.hasCurrent()) return records.moveFirst();
        records.movePrevious();
        if (records.bof()) records.moveFirst();
    });
}

void RecordNavigator::moveNext()
{
    run([](Recordset& records) {
        // Only the before-first position jumps to the first row. With no current row past the end,
        // moveNext still runs, and eof brings the set back to the last row.
        if (!records.hasCurrent() && records.bof()) return records.moveFirst();
        records.moveNext();
        if (records.eof()) records.moveLast();
    });
}

void RecordNavigator::moveLast()
{
    run([](Recordset& records) { records.moveLast(); });
}

}  // namespace tolvane
