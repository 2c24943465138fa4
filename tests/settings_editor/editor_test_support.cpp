/*
 * Helpers shared by the settings-editor tests. They build the key sets the two editions write and
 * edit them line by line. They write files in place on the same inode, optionally putting the time
 * stamps back so a change goes unseen. They collect and delete the window's message boxes, read
 * one section's raw lines without QSettings, and read what a form control shows or a file's
 * permission bits. Failures are reported through QTest::qFail, which records the failure in the
 * running test and then returns to the helper, so the helper goes on.
 */
#include "editor_test_support.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>
#include <QWidget>

#include <fcntl.h>
#include <sys/stat.h>

namespace editor_test {

QByteArray firstEditionKeys()
{
    return "LANGUAGE=EN\nTOP_BLANK=9.000000\nLEFT_BLANK=9.000000\nRIGHT_BLANK=9.000000\n"
           "BOTTOM_BLANK=9.000000\nMARK_POINT_MODE=0\nPAGE_SEG_ENABLE=0\nPAGE_SEG_LEN=0.000000\n"
           "PAGE_SEG_OVERCUT=0.000000\nAUTO_SORT_ENABLE=0\nKNIFE_OFFSET_ENABLE=0\nKNIFE_OFFSET=0.300000\n"
           "CLOSE_OFFSET_ENABLE=0\nCLOSE_OFFSET=0.500000\nDIAMETER=5.000000\nQR_SIZE=10.000000\n"
           "QR_DIST_X=0.500000\nQR_DIST_Y=0.000000\nQR_DIAGONAL=0\nPS_HEADER=1\nOUTLINE_MODE=0\n"
           "THRESHOLD=240\nTRACE_DETAIL=50\nTRACE_SMOOTHING=25\nTRACE_CORNERSMOOTH=50\n"
           "OUTLINE_OFFSET=0.000000\nONLY_OUTSIDE=0\n";
}

QByteArray secondEditionKeys()
{
    return "LANGUAGE=EN\nTOP_BLANK=5.000000\nLEFT_BLANK=5.000000\nRIGHT_BLANK=5.000000\n"
           "BOTTOM_BLANK=5.000000\nAUTO_SORT_ENABLE=0\nKNIFE_OFFSET_ENABLE=0\nKNIFE_OFFSET=0.300000\n"
           "CLOSE_OFFSET_ENABLE=0\nCLOSE_OFFSET=0.500000\nQR_SIZE=10.000000\nQR_DIST_X=1.000000\n"
           "QR_DIST_Y=1.000000\nOUTLINE_MODE=0\nTHRESHOLD=240\nTRACE_DETAIL=50\nTRACE_SMOOTHING=25\n"
           "TRACE_CORNERSMOOTH=50\nOUTLINE_OFFSET=0.000000\nONLY_OUTSIDE=0\n";
}

QByteArray withKey(QByteArray body, const QByteArray &key, const QByteArray &value)
{
    // Splitting a body that ends in '\n' leaves an empty last element. Inserting at size() - 1
    // puts a new key before it, so "A=1\n" with key B gives "A=1\nB=v\n". A body without a final
    // newline gets the key before its last line, and an empty body gives "B=v\n".
    QList<QByteArray> lines = body.split('\n');
    bool replaced = false;
    // Every line of the key is replaced, not only the first. The '=' in the match keeps TOP_BLANK
    // from matching TOP_BLANK_2P.
    for (QByteArray &line : lines)
        if (line.startsWith(key + '=')) {
            line = key + '=' + value;
            replaced = true;
        }
    if (!replaced)
        lines.insert(lines.size() - 1, key + '=' + value);
    return lines.join('\n');
}

void writeInPlace(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // ReadWrite opens without truncating and creates a missing file, and resize(0) empties it, so
    // the inode stays. A short write counts as a failure, as does a failed open or resize.
    if (!file.open(QIODevice::ReadWrite) || !file.resize(0) || file.write(content) != content.size())
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
}

void rewriteUnnoticed(const QString &path, const QByteArray &content)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat before {};
    // The size must match, so the rewrite leaves size and modification time as they were; only the
    // change time moves, which utimensat cannot set.
    if (::stat(native.constData(), &before) != 0 || before.st_size != content.size())
        QTest::qFail(qPrintable(QStringLiteral("no file of that size: ") + path), __FILE__, __LINE__);
    writeInPlace(path, content);
    // Index 0 is the access time and index 1 the modification time, both taken before the write.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    if (::utimensat(AT_FDCWD, native.constData(), times, 0) != 0)
        QTest::qFail(qPrintable(QStringLiteral("cannot set the time stamps of ") + path), __FILE__, __LINE__);
}

QStringList takeMessages(QWidget *window)
{
    QStringList texts;
    // Deleting each box closes it and takes it out of the window's children, so a second call does
    // not return it again.
    for (QMessageBox *box : window->findChildren<QMessageBox *>()) {
        texts << box->text();
        delete box;
    }
    return texts;
}

QMap<QString, QString> rawSection(const QString &path, const QString &section)
{
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    bool inside = false;
    // Latin-1 maps every byte to one character, so no byte is lost or refused. trimmed() also
    // drops the CR of CR LF lines.
    for (const QByteArray &rawLine : file.readAll().split('\n')) {
        const QString line = QString::fromLatin1(rawLine).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // The header must match exactly after trimming, and case counts. A header with a
            // remark after it therefore opens no matching section, and lines before any header are
            // skipped.
            inside = line == QLatin1Char('[') + section + QLatin1Char(']');
        } else if (inside && line.contains(QLatin1Char('='))) {
            const int eq = line.indexOf(QLatin1Char('='));
            // The split is at the first '=', and both sides are trimmed. For a key given twice,
            // the later line overwrites the earlier one in the map.
            keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
        }
    }
    return keys;
}

double controlValue(const QWidget *window, const QString &name)
{
    const QWidget *control = window->findChild<QWidget *>(name);
    // QDoubleSpinBox is tried before QSpinBox, and QAbstractButton covers both check boxes and
    // radio buttons.
    if (const auto *box = qobject_cast<const QDoubleSpinBox *>(control))
        return box->value();
    if (const auto *box = qobject_cast<const QSpinBox *>(control))
        return box->value();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->isChecked() ? 1 : 0;
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentIndex();
    // A missing control, or one of another type, fails the test; the value returned after that
    // means nothing.
    QTest::qFail(qPrintable(QStringLiteral("no control ") + name), __FILE__, __LINE__);
    return -12345;
}

unsigned modeOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0xFFFFFFFFu;
    // The mask keeps the permission, set-ID and sticky bits and drops the file-type bits.
    return static_cast<unsigned>(info.st_mode) & 07777u;
}

} // namespace editor_test
