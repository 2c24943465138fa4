// The settings file shared with the plug-ins: the editor's load and Save take turns with their
// settings calls, so a Save never loses a plug-in's change and a load never sees one half done.
#include "editor_test_support.h"
#include "settings_editor/dastrel.h"

#include <QAbstractButton>
#include <QDir>
#include <QDoubleSpinBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace editor_test;

namespace {

// A program that holds the file alone, as a plug-in's settings call does, started once it does
// (settings_file_holder.cpp): it has written FIRST in place, and with THEN it writes that in place
// and lets go when the editor opens the file; without THEN it lets go when its input is closed.
std::unique_ptr<QProcess> holdFile(const QString &path, const QByteArray &first, const QByteArray &then = {})
{
    auto holder = std::make_unique<QProcess>();
    holder->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{path, QString::fromLatin1(first)};
    if (!then.isEmpty())
        arguments << QString::fromLatin1(then);
    holder->start(QStringLiteral(SETTINGS_FILE_HOLDER), arguments);
    while (!holder->canReadLine())
        if (!holder->waitForReadyRead(-1))
            break;
    if (holder->readLine() != "held\n")
        QTest::qFail("the holder did not take the file", __FILE__, __LINE__);
    return holder;
}

bool endedWell(QProcess &program)
{
    const bool ended = program.state() == QProcess::NotRunning || program.waitForFinished(-1);
    return ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class DastrelSharingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<Dastrel> window;
    QString path;

    template <typename T> T *child(const char *name) const
    {
        T *widget = window->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no widget %s", name);
        return widget;
    }

private slots:
    void init();
    void cleanup();

    void saveWaitsForAPlugInsChangeAndKeepsIt();
    void loadWaitsForAPlugInsChangeToEnd();
    void fileHeldPastTheWaitIsTold_data();
    void fileHeldPastTheWaitIsTold();
    void jobCounterKeepsEveryClickWhileTheEditorSaves();
};

void DastrelSharingTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    path = folder->filePath(QStringLiteral("C/Pirelon.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    window = std::make_unique<Dastrel>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void DastrelSharingTest::cleanup()
{
    QCOMPARE(takeMessages(window.get()), QStringList());
    window.reset();
    folder.reset();
}

void DastrelSharingTest::saveWaitsForAPlugInsChangeAndKeepsIt()
{
    const QByteArray loaded = "[Pirelon]\n" + firstEditionKeys() + "QRCODE=50000003\n";
    writeInPlace(path, loaded);
    window->loadConfig(path);
    child<QAbstractButton>("autoSortChk")->setChecked(true);

    // A QR command holds the file and writes the next number when the Save reaches for it.
    const auto plugIn = holdFile(path, loaded, withKey(loaded, "QRCODE", "50000004"));
    window->saveConfig(path);
    QVERIFY(endedWell(*plugIn));
    QCOMPARE(rawSection(path, "Pirelon").value("QRCODE"), QStringLiteral("50000004"));
    QCOMPARE(rawSection(path, "Pirelon").value("AUTO_SORT_ENABLE"), QStringLiteral("1"));
}

void DastrelSharingTest::loadWaitsForAPlugInsChangeToEnd()
{
    const QByteArray whole = "[Pirelon]\n" + withKey(withKey(firstEditionKeys(), "TOP_BLANK", "12.5"),
                                                     "AUTO_SORT_ENABLE", "1");
    writeInPlace(path, "[Pirelon]\n" + firstEditionKeys());
    // The plug-in's unload has written the file up to its margin when the editor opens it.
    const auto plugIn = holdFile(path, whole.left(whole.indexOf("TOP_BLANK=") + 10), whole);
    window->loadConfig(path);
    QVERIFY(endedWell(*plugIn));
    QCOMPARE(controlValue(window.get(), "topBlankSpbx"), 12.5);
    QVERIFY(window->findChild<QWidget *>("sortGbx")->isVisible());
    QCOMPARE(controlValue(window.get(), "autoSortChk"), 1.0);
}

void DastrelSharingTest::fileHeldPastTheWaitIsTold_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("told");
    QTest::newRow("load") << false << "Dastrel does not edit %1: it cannot be read (another program holds it).";
    QTest::newRow("save") << true << "%1 was not saved: another program holds it. The form keeps the values";
}

void DastrelSharingTest::fileHeldPastTheWaitIsTold()
{
    QFETCH(bool, save);
    QFETCH(QString, told);
    writeInPlace(path, "[Pirelon]\n" + firstEditionKeys());
    window->loadConfig(path);
    child<QAbstractButton>("autoSortChk")->setChecked(true);

    // A program keeps the file past the wait, its counter written.
    const QByteArray held = "[Pirelon]\n" + firstEditionKeys() + "QRCODE=50000009\n";
    const auto other = holdFile(path, held);
    if (save)
        window->saveConfig(path);
    else
        window->loadConfig(path);
    const QStringList messages = takeMessages(window.get());
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith(told.arg(QDir::toNativeSeparators(path))), qPrintable(messages[0]));
    QCOMPARE(fileText(path), held);
    // The form is as it was: no QR group from the held file, the user's edit still there.
    QVERIFY(!window->findChild<QWidget *>("qrArgsGbx")->isVisible());
    QCOMPARE(controlValue(window.get(), "autoSortChk"), 1.0);

    // Once the program lets go, the same step goes through.
    other->closeWriteChannel();
    QVERIFY(endedWell(*other));
    if (save) {
        window->saveConfig(path);
        QCOMPARE(rawSection(path, "Pirelon").value("AUTO_SORT_ENABLE"), QStringLiteral("1"));
        QCOMPARE(rawSection(path, "Pirelon").value("QRCODE"), QStringLiteral("50000009"));
    } else {
        window->loadConfig(path);
        QVERIFY(window->findChild<QWidget *>("qrArgsGbx")->isVisible());
    }
}

void DastrelSharingTest::jobCounterKeepsEveryClickWhileTheEditorSaves()
{
    writeInPlace(path, "[Pirelon]\n" + firstEditionKeys() + "QRCODE=50000000\n");
    window->loadConfig(path);
    QProcess clicks;
    clicks.setProcessChannelMode(QProcess::ForwardedChannels);
    clicks.start(QStringLiteral(JOB_COUNTER_CLICKS), {folder->path(), QStringLiteral("300")});
    QVERIFY(clicks.waitForStarted(-1));
    // The user saves an unrelated margin again and again while the plug-in counts; the watcher's
    // reloads come between the Saves, as they do for a user.
    double margin = 10;
    do {
        margin = margin == 10 ? 11 : 10;
        child<QDoubleSpinBox>("topBlankSpbx")->setValue(margin);
        window->saveConfig(path);
        QTest::qWait(1);
    } while (clicks.state() != QProcess::NotRunning);
    QVERIFY(endedWell(clicks));
    QCOMPARE(rawSection(path, "Pirelon").value("QRCODE"), QStringLiteral("50000300"));
    QCOMPARE(rawSection(path, "Pirelon").value("TOP_BLANK"), QString::number(margin));
}

QTEST_MAIN(DastrelSharingTest)
#include "tst_dastrel_sharing.moc"
