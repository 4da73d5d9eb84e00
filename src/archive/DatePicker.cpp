#include "DatePicker.h"

#include "session/Session.h"
#include "ui/Dialogs.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

namespace tolvane {

namespace {

// What may stand between the year, the month and the day.
bool isSeparator(QChar c)
{
    static const QString separators = QStringLiteral("-./ 年月日－．／　");
    return separators.contains(c);
}

bool isDateCharacter(QChar c)
{
    return c.isDigit() || isSeparator(c);
}

bool isDateText(const QString& text)
{
    return std::all_of(text.begin(), text.end(), isDateCharacter);
}

bool isEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Keys that edit the typed text itself.
bool editsText(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        break;
    }
    for (auto standard : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                          QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo})
        if (event->matches(standard)) return true;
    const QString text = event->text();
    return !text.isEmpty() && text.front().isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent) {}

QString DatePicker::fieldName() const
{
    return fieldName_.isEmpty() ? objectName() : fieldName_;
}

QDate DatePicker::today()
{
    return session().now().date();
}

bool DatePicker::showsDay() const
{
    return displayedSections() & QDateTimeEdit::DaySection;
}

std::optional<QDate> DatePicker::readTypedDate(const QString& text, bool withDay)
{
    // The runs of digits; anything between them must be a separator.
    QStringList parts;
    QString run;
    for (const QChar c : text.trimmed()) {
        if (c.isDigit()) {
            run += QChar(u'0' + c.digitValue());
            continue;
        }
        if (!isSeparator(c)) return std::nullopt;
        if (!run.isEmpty()) parts << run;
        run.clear();
    }
    if (!run.isEmpty()) parts << run;
    if (parts.size() == 1) {
        // Digits alone: yyyyMMdd, and for year and month also yyyyMM and yyyyM.
        const QString digits = parts.front();
        if (digits.size() == 8)
            parts = {digits.left(4), digits.mid(4, 2), digits.mid(6)};
        else if (!withDay && (digits.size() == 6 || digits.size() == 5))
            parts = {digits.left(4), digits.mid(4)};
        else
            return std::nullopt;
    }
    // A year and month picker also takes a whole date.
    const bool complete = parts.size() == 3 || (!withDay && parts.size() == 2);
    if (!complete || parts[0].size() != 4) return std::nullopt;
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts[i].size() > 2) return std::nullopt;
    const QDate date(parts[0].toInt(), parts[1].toInt(), parts.size() == 3 ? parts[2].toInt() : 1);
    if (!date.isValid()) return std::nullopt;
    return date;
}

QValidator::State DatePicker::validate(QString& input, int& pos) const
{
    if (typing_) return isDateText(input) ? QValidator::Intermediate : QValidator::Invalid;
    return QDateEdit::validate(input, pos);
}

bool DatePicker::startsTyping(const QKeyEvent* event) const
{
    if (isReadOnly()) return false;
    const QLineEdit* edit = lineEdit();
    const bool wholeSelected = edit->hasSelectedText() && edit->selectedText() == edit->text();
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return wholeSelected || isEmpty();
    const QString text = event->text();
    if (text.isEmpty() || !isDateText(text) ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // After a click into the picker nothing is selected: the first key
    // starts a whole date rather than going into the part at the cursor.
    return wholeSelected || isEmpty() || (freshFocus_ && !edit->hasSelectedText());
}

void DatePicker::startTyping(const QString& text)
{
    typing_ = true;
    refusalDue_.reset();
    lineEdit()->setPlaceholderText(showsDay() ? QStringLiteral("年-月-日")
                                              : QStringLiteral("年-月"));
    setTypedText(text);
}

void DatePicker::setTypedText(const QString& text)
{
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(text);
}

void DatePicker::keyPressEvent(QKeyEvent* event)
{
    const bool starts = !typing_ && startsTyping(event);
    freshFocus_ = false;
    if (starts) startTyping({});
    if (!typing_) return QDateEdit::keyPressEvent(event);

    if (event->key() == Qt::Key_Escape) {
        dropTypedText();
    } else if (editsText(event) && !isEnter(event)) {
        // The picker's own reading of the text, part by part, stays out of it.
        const QSignalBlocker quiet(lineEdit());
        QCoreApplication::sendEvent(lineEdit(), event);
        event->accept();
        return;
    } else if (!commitTypedText()) {
        // Enter, the arrows that step and the calendar's keys act on a date.
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

bool DatePicker::commitTypedText()
{
    return takeTypedText(true);
}

bool DatePicker::takeTypedText(bool tellNow)
{
    if (!typing_) return true;
    const QString text = lineEdit()->text().trimmed();
    std::optional<QDate> date;
    if (!text.isEmpty()) {
        date = readTypedDate(text, showsDay());
        // The minimum date stands for no date in a picker that can be empty.
        if (date && (*date < minimumDate() || *date > maximumDate() ||
                     (canBeEmpty() && *date == minimumDate())))
            date.reset();
        if (!date) {
            refuse(tellNow);
            return false;
        }
    } else if (canBeEmpty()) {
        date = minimumDate();
    }
    dropTypedText();
    if (date) setDate(*date);
    return true;
}

void DatePicker::dropTypedText()
{
    if (!typing_) return;
    typing_ = false;
    refusalDue_.reset();
    lineEdit()->setPlaceholderText({});
    lineEdit()->setText(isEmpty() ? specialValueText() : textFromDateTime(dateTime()));
}

bool DatePicker::commitTypedTextIn(const QWidget* window)
{
    const QList<DatePicker*> pickers = window->findChildren<DatePicker*>();
    return std::all_of(pickers.begin(), pickers.end(),
                       [](DatePicker* p) { return p->commitTypedText(); });
}

void DatePicker::refuse(bool now)
{
    const QString text = lineEdit()->text().trimmed();
    if (!now) {
        // Left by a click or Tab: the message waits until the focus has
        // settled, so the click that left the picker is not cut in two.
        refusalDue_ = text;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (refusalDue_ && typing_ && isEnabled() && isVisible() &&
                    lineEdit()->text().trimmed() == *refusalDue_)
                    refuse(true);
            },
            Qt::QueuedConnection);
        return;
    }
    refusalDue_.reset();
    const QString message =
        showsDay() ? QStringLiteral("“%1”中的“%2”不是有效的日期。\n"
                                    "请按“2008-03-15”“2008.3.15”或“20080315”的样式输入年、月、日。")
                   : QStringLiteral("“%1”中的“%2”不是有效的年月。\n"
                                    "请按“1985-07”“1985.7”或“198507”的样式输入年和月。");
    dialogs().message(message.arg(fieldName(), text), Dialogs::Icon::Warning, {}, this);
    setFocus(Qt::OtherFocusReason);
    lineEdit()->selectAll();
}

void DatePicker::focusInEvent(QFocusEvent* event)
{
    const QString typed = lineEdit()->text();
    QDateEdit::focusInEvent(event);
    freshFocus_ = true;
    if (typing_) {
        // Back after a refusal or from another window: the typed text stays.
        setTypedText(typed);
        lineEdit()->selectAll();
        return;
    }
    // An empty picker waits for a date to be typed, with a hint of its form.
    if (isEmpty() && !isReadOnly()) startTyping({});
}

void DatePicker::focusOutEvent(QFocusEvent* event)
{
    // Focus that goes to another window or a pop-up comes back here.
    const bool left =
        event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    if (left) takeTypedText(false);
    const QString typed = lineEdit()->text();
    QDateEdit::focusOutEvent(event);
    if (typing_) setTypedText(typed);
}

void DatePicker::stepBy(int steps)
{
    if (!commitTypedText()) return;
    // From no date the first step goes to today rather than from the minimum.
    if (isEmpty()) return setDate(today());
    QDateEdit::stepBy(steps);
}

QAbstractSpinBox::StepEnabled DatePicker::stepEnabled() const
{
    if (isEmpty() && !isReadOnly()) return StepUpEnabled | StepDownEnabled;
    return QDateEdit::stepEnabled();
}

void DatePicker::showEvent(QShowEvent* event)
{
    if (calendarPopup() && !calendarWatched_) {
        calendarWidget()->window()->installEventFilter(this);
        calendarWatched_ = true;
    }
    QDateEdit::showEvent(event);
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    // The calendar of an empty picker opens at today, without choosing it.
    if (event->type() == QEvent::Show && calendarWatched_ &&
        watched == calendarWidget()->window() && isEmpty()) {
        QCalendarWidget* calendar = calendarWidget();
        const QSignalBlocker quiet(calendar);
        calendar->setSelectedDate(today());
    }
    return QDateEdit::eventFilter(watched, event);
}

}  // namespace tolvane
