#pragma once

#include <QString>

// The plug-ins name their settings file by a drive path ("C:\Users\Public\Documents\Pirelon.ini").
// Started by the simulated Windows machine, the editor finds that machine's root folder in
// TAVRO_MACHINE_ROOT, and drive X: is the folder "X" below it. Any other argument is a native
// path already and is returned as it is; a drive path that climbs above its drive gives "".
QString nativeSettingsPath(const QString &argument);
