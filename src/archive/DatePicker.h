#pragma once

#include <QDate>
#include <QDateEdit>
#include <optional>

namespace tolvane {

// A date picker that Tab leaves, as every other field: the parts of the date
// are stepped with the arrow keys instead.
//
// A picker with a special value text can be empty: it then holds its minimum
// date and shows no date. A date can always be typed whole, in the forms an
// office writes ("198507", "1985-07", "1985.7", "1985年7月", and for full
// dates "19850715", "1985-7-15" …): typing starts a whole date when the
// picker is empty, when its whole text is selected, or as the first key
// after a click into it; otherwise the keys go to the part of the date that
// is selected. The typed text is taken on Enter, when the picker is left and
// whenever commitTypedText() is called; a date that cannot be is refused
// with a message that names the field, and the picker keeps the focus and
// the text to put right.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    // The field's name in the refusal message (by default the object name).
    void setFieldName(const QString& name) { fieldName_ = name; }
    QString fieldName() const;

    bool canBeEmpty() const { return !specialValueText().isEmpty(); }
    bool isEmpty() const { return canBeEmpty() && date() == minimumDate(); }
    // The text box the date is shown and typed in.
    using QDateEdit::lineEdit;
    // Whether the picker holds typed text not yet taken.
    bool isTyping() const { return typing_; }

    // Takes the typed text, if any: true when there was none or its date
    // was taken (no text empties a picker that can be empty, and leaves
    // another as it was); false when it was refused, the refusal shown.
    bool commitTypedText();
    // Forgets typed text not yet taken; the picker shows its date again.
    void dropTypedText();
    // commitTypedText() for every picker inside window, stopping at the
    // first refusal.
    static bool commitTypedTextIn(const QWidget* window);

    // The date text means in a picker that shows the day (withDay) or only
    // year and month; nothing for a text that is no date.
    static std::optional<QDate> readTypedDate(const QString& text, bool withDay);

    QValidator::State validate(QString& input, int& pos) const override;
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool showsDay() const;
    bool startsTyping(const QKeyEvent* event) const;
    // tellNow: a refusal is shown at once, else once the focus has settled.
    bool takeTypedText(bool tellNow);
    void startTyping(const QString& text);
    void setTypedText(const QString& text);
    void refuse(bool now);
    // Today, as the session's clock has it.
    static QDate today();

    QString fieldName_;
    bool typing_ = false;
    // The focus came and no key has been pressed since.
    bool freshFocus_ = false;
    // A refusal to show once the focus has gone elsewhere: its text.
    std::optional<QString> refusalDue_;
    bool calendarWatched_ = false;
};

}  // namespace tolvane
