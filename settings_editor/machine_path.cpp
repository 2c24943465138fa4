/*
 * Maps a drive path into the machine root. It splits what follows "X:" on either slash, drops
 * empty and "." names, and lets ".." remove the name kept last.
 */
#include "settings_editor/machine_path.h"

#include <QRegularExpression>
#include <QStringList>

QString nativeSettingsPath(const QString &argument)
{
    const QString root = qEnvironmentVariable("TAVRO_MACHINE_ROOT");
    static const QRegularExpression drivePath(QStringLiteral("^([A-Za-z]):[\\\\/]"));
    const QRegularExpressionMatch drive = drivePath.match(argument);
    if (root.isEmpty() || !drive.hasMatch())
        return argument;

    QStringList names;
    for (const QString &name : argument.mid(3).split(QRegularExpression(QStringLiteral("[\\\\/]")))) {
        if (name == QLatin1String("..")) {
            if (names.isEmpty())
                return QString();
            names.removeLast();
        } else if (!name.isEmpty() && name != QLatin1String(".")) {
            names << name;
        }
    }
    // For example, root /m and "c:\a\..\b" give "/m/C/b", with the drive letter upper-cased.
    return root + QLatin1Char('/') + drive.captured(1).toUpper() + QLatin1Char('/') + names.join(QLatin1Char('/'));
}
