#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;

namespace editor_test {

// The key sets that the two editions' SaveSettings write (six-decimal lengths).
QByteArray firstEditionKeys();
QByteArray secondEditionKeys();

// The body with KEY's line replaced, or the line added when the key is missing. The plug-ins
// read the first line of a key, so a second one would change nothing.
QByteArray withKey(QByteArray body, const QByteArray &key, const QByteArray &value);

// Writes a file in place (same inode), as the plug-ins' private-profile writes do.
void writeInPlace(const QString &path, const QByteArray &content);

// Writes content of the file's own size in place and puts its time stamps back, as a plug-in's
// write of a same-length value within the time stamp's granularity leaves them.
void rewriteUnnoticed(const QString &path, const QByteArray &content);

// The texts of the message boxes the window shows, in the order they came; the boxes are closed.
QStringList takeMessages(QWidget *window);

// KEY=value lines of one [section], read as raw text without QSettings.
QMap<QString, QString> rawSection(const QString &path, const QString &section);

// The value a form control shows: spin box value, check state 0/1 or combo index.
double controlValue(const QWidget *window, const QString &name);

// st_mode & 07777 of a file.
unsigned modeOf(const QString &path);

} // namespace editor_test
