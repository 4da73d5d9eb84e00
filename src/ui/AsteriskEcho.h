#pragma once

class QLineEdit;

namespace tolvane {

// Hides what is typed behind one "*" a character, as operators know from
// every password box of the program (the style's own bullet otherwise).
void setAsteriskEcho(QLineEdit* edit);

}  // namespace tolvane
