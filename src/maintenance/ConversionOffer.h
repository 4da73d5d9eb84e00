#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tolvane {

class OldDataSource;

// When the file at path is a data file of the earlier format (an Access 2000
// file, as its first page says), says so and offers to convert it: the
// database password is checked (the data key first, then the operator is
// asked), the operator confirms the new file's name beside the old one, and
// the conversion window converts it and shows the report. The old file is
// never changed. Returns the new file's path when it was written; nothing
// when path is no such file, the operator declined or gave up, or the
// conversion failed (each said to the operator). The next archive number
// proposed is raised above the highest number brought over.
std::optional<QString> offerConversion(const QString& path, QWidget* owner);

// How the earlier file is opened once the operator agreed: nullptr when the
// operator gave up at the password. Tests hand in their own; an empty one
// restores the Access reader.
using EarlierFileOpener =
    std::function<std::unique_ptr<OldDataSource>(const QString& path, QWidget* owner)>;
void setEarlierFileOpener(EarlierFileOpener opener);

}  // namespace tolvane
