/*
 * Reads the process's current directory with native separators, and changes it through QDir.
 */
#include "directory.h"

#include <QDir>

#include "error.h"

namespace orlun {

std::string directory::getCurrentDirectory()
{
    return QDir::toNativeSeparators(QDir::currentPath()).toStdString();
}

void directory::setCurrentDirectory(const std::string& path)
{
    QString target = QString::fromStdString(path);
    // Backslashes become slashes first, so either separator works.
    target.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QDir::setCurrent(target))
        throw error("Cannot change the current directory to " + path + ".", "directory", "setCurrentDirectory");
}

} // namespace orlun
