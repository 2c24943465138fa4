#pragma once

#include "settings_editor/settings_text.h"

#include <QString>

#include <optional>

// The settings file on disk, read whole at one moment and written back whole as one replacement.

// On Windows this is clearing the read-only attribute; here it is giving the owner read and
// write on top of the present mode. Group, others and the set-ID and sticky bits keep exactly
// what they had. Only a regular file is a settings file: a folder, FIFO or device given as the
// path keeps its mode.
void makeWritable(const QString &path);

// The file's text as it is now, or nothing and why not, in the user's words: it cannot be read,
// or it is in a form that the editor would not write back as the plug-ins read it.
std::optional<SettingsText> readSettingsFile(const QString &path, QString &problem);

// Replaces the file by these bytes in one step, a new file renamed over it with the mode the
// file has now, so a failure (a full disk, a read-only folder, a locked file) leaves the file as
// it was. Returns the cause of a failure in the system's words, or an empty text.
QString replaceSettingsFile(const QString &path, const QByteArray &bytes);
