#pragma once

class QMdiArea;

namespace tolvane {

// The child window arrangements of the window menu, beside QMdiArea's own
// cascade: side by side in rows or columns, and minimised windows lined up.
void tileHorizontally(QMdiArea* area);  // one above the other, full width
void tileVertically(QMdiArea* area);    // side by side, full height
void arrangeIcons(QMdiArea* area);

}  // namespace tolvane
