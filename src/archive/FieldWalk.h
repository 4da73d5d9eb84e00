#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace tolvane {

// The completeness walk run each time a new row is confirmed: it stops at the
// first shown editor that is empty (text tests) or not yet visited (visit
// tests), puts the focus there and fills the test's default.
class FieldWalk {
public:
    struct Step {
        QWidget* editor = nullptr;
        bool visit = false;  // a visit test; otherwise a text test
        // The text put into an empty editor (text tests); empty for none.
        std::function<QString()> defaultText;
    };

    void setSteps(std::vector<Step> steps) { steps_ = std::move(steps); }

    // True when the row may be saved; false when the walk stopped at an editor.
    bool canSave();
    // The text tests alone (a row is never saved without their fields), for a
    // save asked for otherwise than by the walk: empty fields with a default
    // take it, and the first without one gets the focus (false).
    bool requiredFilled();
    // Text test: stops at a shown editor whose text is empty.
    bool checkTextExit(QWidget* editor, const QString& defaultText);
    // Visit test: stops once at each shown editor.
    bool checkTagExit(QWidget* editor, const QString& defaultText);
    void clearVisitMarks();
    // "T" once visited, empty before.
    QString visitMark(QWidget* editor) const { return marks_.value(editor); }

private:
    static bool isShown(const QWidget* editor);
    static void stopAt(QWidget* editor, const QString& defaultText);

    std::vector<Step> steps_;
    QHash<const QWidget*, QString> marks_;
};

}  // namespace tolvane
