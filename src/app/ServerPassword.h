#pragma once

namespace tolvane {

// When a database server asks for a password that neither the address nor
// ~/.pgpass gives, the operator is asked for it (masked, never stored).
void askForServerPasswords();

}  // namespace tolvane
