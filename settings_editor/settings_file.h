#pragma once

#include "platform/locked_file.h"
#include "settings_editor/settings_text.h"

#include <QString>

#include <optional>

// The settings file on disk, read whole at one moment and written back whole as one replacement,
// under the lock that the plug-ins' settings functions take on it.

// On Windows this is clearing the read-only attribute; here it is giving the owner read and
// write on top of the present mode. Group, others and the set-ID and sticky bits keep exactly
// what they had. Only a regular file is a settings file: a folder, FIFO or device given as the
// path keeps its mode.
void makeWritable(const QString &path);

// The file at the path, locked as the plug-ins lock it: shared to read it, alone to replace it.
// Waits for another program's lock as long as the plug-ins wait, then fails with ETIMEDOUT.
LockedFile lockSettingsFile(const QString &path, LockedFile::Access access);

// Why the lock failed: that another program holds the file, or the system's words.
QString lockProblem(const LockedFile &file);

// The locked file's text as it is now, or nothing and why not, in the user's words: it cannot be
// read, or it is in a form that the editor would not write back as the plug-ins read it.
std::optional<SettingsText> readSettingsFile(const LockedFile &file, const QString &path, QString &problem);

// Replaces the file, locked alone since its read, by these bytes in one step: a new file with the
// locked file's mode renamed over it, so a failure (a full disk, a read-only folder) leaves the
// file as it was. The lock ends after the rename: a plug-in's write waiting for it then goes to
// the new file. Returns the cause of a failure in the system's words, or an empty text.
QString replaceSettingsFile(const LockedFile &file, const QString &path, const QByteArray &bytes);
