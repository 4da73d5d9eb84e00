#pragma once

#include <QString>

class QPainter;
class QRect;

namespace tolvane {

namespace Ui {
class ArchiveWindow;
}

// What the printed card of one archive record shows, as the entry window's
// editors hold it at the moment (dates already in the short date form).
struct RecordCard {
    QString number;      // 编号
    QString name;        // 姓名
    QString handedIn;    // 交档时间
    QString sex;         // 性别
    QString education;   // 学历
    QString birth;       // 出生年月
    QString retirement;  // 退休日期
    QString remarks;     // 备注

    // The values the archive entry window's editors show now.
    static RecordCard fromEditors(const Ui::ArchiveWindow& editors);
};

// Draws the card with its top left corner at page's, every place in pixels
// of the painter's device and every font size in points, in the painter's
// font face and pen colour. valuesOnly leaves out the title, the ruled table
// and the captions, for printing onto pre-printed forms. A remark too long
// for its line is wrapped inside its cell, smaller, and when even that does
// not hold it the last row grows downwards: every character is on the card.
void drawRecordCard(QPainter& painter, const QRect& page, const RecordCard& card, bool valuesOnly);

}  // namespace tolvane
