#include "settings_editor/settings_file.h"

#include "settings_editor/code_page.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Dastrel", text);
}

// The section is the file's base name; the text is bytes, so only names of plain ASCII are
// sure to be spelled in the file as the plug-ins spell them.
bool isPlainAscii(const QString &name)
{
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

} // namespace

void makeWritable(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat file {};
    if (::stat(native.constData(), &file) != 0 || !S_ISREG(file.st_mode))
        return;
    const mode_t present = file.st_mode & 07777;
    const mode_t wanted = present | S_IRUSR | S_IWUSR;
    // An unneeded change of mode would still wake the file watcher.
    if (wanted != present)
        ::chmod(native.constData(), wanted);
}

LockedFile lockSettingsFile(const QString &path, LockedFile::Access access)
{
    return LockedFile(QFile::encodeName(path).toStdString(), access, false);
}

QString lockProblem(const LockedFile &file)
{
    return file.error() == ETIMEDOUT ? tr("another program holds it") : qt_error_string(file.error());
}

std::optional<SettingsText> readSettingsFile(const LockedFile &locked, const QString &path, QString &problem)
{
    const QString section = QFileInfo(path).baseName();
    if (!isPlainAscii(section)) {
        problem = tr("the name of its section, [%1], holds letters beyond plain ASCII, which the editor cannot "
                     "match in the file's text")
                      .arg(section);
        return std::nullopt;
    }
    if (!locked.ok()) {
        problem = tr("it cannot be read (%1)").arg(lockProblem(locked));
        return std::nullopt;
    }
    QFile file;
    if (!file.open(locked.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        problem = tr("it cannot be read (%1)").arg(file.errorString());
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        problem = tr("it cannot be read (%1)").arg(file.errorString());
        return std::nullopt;
    }
    // The plug-ins read and write such a file as UTF-16; the editor keeps to ANSI text.
    if (bytes.startsWith("\xFF\xFE")) {
        problem = tr("it is stored as UTF-16 (Unicode) text, which the editor does not write");
        return std::nullopt;
    }
    // The plug-ins drop end-of-file characters at the end of a line or of the text; the editor
    // does not follow them there.
    if (bytes.contains('\x1A')) {
        problem = tr("it holds an end-of-file character (Ctrl+Z)");
        return std::nullopt;
    }
    return SettingsText(std::move(bytes), CodePage::machine());
}

QString replaceSettingsFile(const LockedFile &locked, const QString &path, const QByteArray &bytes)
{
    struct stat present {};
    if (::fstat(locked.fd(), &present) != 0)
        return qt_error_string(errno);
    QSaveFile file(path);
    // Unbuffered: a buffered write that a full disk or a size limit cuts short is flushed by
    // the commit without a word, and the cut-short file replaces the whole one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    // The whole mode, with the set-ID and sticky bits that Qt's permissions leave out.
    if (::fchmod(file.handle(), present.st_mode & 07777) != 0)
        return qt_error_string(errno);
    // A write that stops short is followed by one for the rest, which fails with the cause.
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            return file.errorString();
        written += count;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}
