#include "net/data_folder.h"

#include <QStandardPaths>
#include <QString>

namespace orlavo {

std::filesystem::path userDataFolder()
{
    // Named here rather than by the application's name, which tests and
    // helpers set differently.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/orlavo2000");
    return std::filesystem::path(folder.toStdString());
}

} // namespace orlavo
