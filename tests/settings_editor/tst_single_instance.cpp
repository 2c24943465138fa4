// One editor per program file and user: the channel inside one process, and the real
// Dastrel.exe started as second, third and replacement instance.
#include "editor_test_support.h"
#include "settings_editor/dastrel.h"
#include "settings_editor/machine_path.h"
#include "settings_editor/single_instance.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <sys/stat.h>

using namespace editor_test;

namespace {

// Sends from a thread of its own, so that the receiving instance here can keep serving.
class Sender {
public:
    Sender(const SingleInstance &instance, const QString &message, int timeoutMs)
        : thread(QThread::create([&instance, message, timeoutMs, this] {
              QElapsedTimer clock;
              clock.start();
              delivered = instance.sendMessage(message, timeoutMs);
              elapsedMs = clock.elapsed();
          }))
    {
        thread->start();
    }
    ~Sender() { thread->wait(); }

    bool finished() const { return thread->isFinished(); }

    std::atomic<bool> delivered{false};
    std::atomic<qint64> elapsedMs{-1};

private:
    std::unique_ptr<QThread> thread;
};

QString editorProgram()
{
    return QFileInfo(qEnvironmentVariable("DASTREL_EXE")).canonicalFilePath();
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> runtime;
    std::unique_ptr<QTemporaryDir> files;
    QList<QProcess *> editors;

    QString settingsFile(const QString &name, const QByteArray &body, unsigned mode = 0644)
    {
        const QString path = files->filePath(name + QStringLiteral(".ini"));
        writeInPlace(path, '[' + name.toLatin1() + "]\n" + body);
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }

    QProcess *startEditor(const QStringList &arguments)
    {
        auto *process = new QProcess(this);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(editorProgram(), arguments);
        editors << process;
        return process;
    }

    // The running editor listens once it holds the lock.
    bool editorServes() const
    {
        return !QDir(runtime->path()).entryList({QStringLiteral("*.socket")}, QDir::System).isEmpty();
    }

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sameProgramIsOneInstance_data();
    void sameProgramIsOneInstance();
    void lockIsFreedWithItsHolder();
    void channelIsOpenToItsUserOnly();
    void messageArrivesAsSent_data();
    void messageArrivesAsSent();
    void messageRaisesTheMinimisedWindow_data();
    void messageRaisesTheMinimisedWindow();
    void silentInstanceTimesOut();

    void drivePathsNameFilesBelowTheMachineRoot_data();
    void drivePathsNameFilesBelowTheMachineRoot();

    void firstStartOpensAMachineDrivePath();
    void secondStartForwardsItsPathAndEnds_data();
    void secondStartForwardsItsPathAndEnds();
    void secondStartWithoutPathEndsAtOnce();
    void killedEditorIsReplacedByTheNextStart();
};

void SingleInstanceTest::initTestCase()
{
    QVERIFY2(QFileInfo(editorProgram()).isExecutable(), "DASTREL_EXE must name the built Dastrel.exe");
}

void SingleInstanceTest::init()
{
    // A private runtime folder per case: its own lock and socket, nothing shared with other runs.
    runtime = std::make_unique<QTemporaryDir>();
    files = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime->isValid() && files->isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
}

void SingleInstanceTest::cleanup()
{
    for (QProcess *process : editors) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
        delete process;
    }
    editors.clear();
    qunsetenv("TAVRO_MACHINE_ROOT");
    files.reset();
    runtime.reset();
}

void SingleInstanceTest::sameProgramIsOneInstance_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("running");
    QTest::newRow("same program") << "/opt/tavro/Plugins64/Dastrel.exe" << "/opt/tavro/Plugins64/Dastrel.exe" << true;
    QTest::newRow("other program file") << "/opt/tavro/Plugins64/Dastrel.exe" << "/opt/other/Dastrel.exe" << false;
    QTest::newRow("name differing in case") << "/opt/tavro/Dastrel.exe" << "/opt/tavro/dastrel.exe" << false;
}

void SingleInstanceTest::sameProgramIsOneInstance()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, running);
    SingleInstance one(first);
    QVERIFY(!one.isRunning());
    SingleInstance two(second);
    QCOMPARE(two.isRunning(), running);
}

void SingleInstanceTest::lockIsFreedWithItsHolder()
{
    const QString program = QStringLiteral("/opt/tavro/Plugins64/Dastrel.exe");
    auto first = std::make_unique<SingleInstance>(program);
    QVERIFY(SingleInstance(program).isRunning());
    first.reset();
    SingleInstance next(program);
    QVERIFY(!next.isRunning());
    QVERIFY(SingleInstance(program).isRunning());
}

void SingleInstanceTest::channelIsOpenToItsUserOnly()
{
    SingleInstance running(QStringLiteral("/opt/tavro/Plugins64/Dastrel.exe"));
    const QStringList sockets = QDir(runtime->path()).entryList({QStringLiteral("*.socket")}, QDir::System);
    QCOMPARE(sockets.size(), 1);
    QCOMPARE(modeOf(runtime->filePath(sockets.first())) & 077u, 0u);
    QCOMPARE(modeOf(runtime->path()) & 077u, 0u);
}

void SingleInstanceTest::messageArrivesAsSent_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("settings path") << "/home/user/Documents/Pirelon.ini";
    QTest::newRow("path with blanks and Chinese") << QStringLiteral("/home/user/我的 文档/Quenrix.ini");
    QTest::newRow("empty") << QString();
    QTest::newRow("long path") << QStringLiteral("/d").repeated(3000) + QStringLiteral("/Pirelon.ini");
}

void SingleInstanceTest::messageArrivesAsSent()
{
    QFETCH(QString, message);
    const QString program = QStringLiteral("/opt/tavro/Plugins64/Dastrel.exe");
    SingleInstance running(program);
    SingleInstance second(program);
    QVERIFY(second.isRunning());
    QSignalSpy received(&running, &SingleInstance::messageReceived);
    Sender sender(second, message, 5000);
    QTRY_VERIFY(sender.finished());
    QVERIFY(sender.delivered);
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.first().first().toString(), message);
}

void SingleInstanceTest::messageRaisesTheMinimisedWindow_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("activate");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("path: loaded and raised") << "Quenrix" << true << true;
    QTest::newRow("empty: raised, nothing loaded") << QString() << true << false;
    QTest::newRow("activation off: loaded, left minimised") << "Quenrix" << false << true;
}

void SingleInstanceTest::messageRaisesTheMinimisedWindow()
{
    QFETCH(QString, message);
    QFETCH(bool, activate);
    QFETCH(bool, loaded);
    const QString path = message.isEmpty() ? QString()
                                           : settingsFile(message, secondEditionKeys() + "AUTO_SORT_ENABLE=1\n");
    const QString program = QStringLiteral("/opt/tavro/Plugins64/Dastrel.exe");
    SingleInstance running(program);
    Dastrel window;
    connect(&running, &SingleInstance::messageReceived, &window, &Dastrel::on_messageReceived);
    running.setActivationWindow(&window, activate);
    window.showMinimized();
    QVERIFY(window.windowState().testFlag(Qt::WindowMinimized));

    SingleInstance second(program);
    Sender sender(second, path, 5000);
    QTRY_VERIFY(sender.finished());
    QVERIFY(sender.delivered);
    QCOMPARE(window.windowState().testFlag(Qt::WindowMinimized), !activate);
    QCOMPARE(controlValue(&window, "autoSortChk"), loaded ? 1.0 : 0.0);
    QCOMPARE(window.findChild<QWidget *>("markConfigGbx")->isVisibleTo(&window), !loaded);
}

void SingleInstanceTest::silentInstanceTimesOut()
{
    const QString program = QStringLiteral("/opt/tavro/Plugins64/Dastrel.exe");
    SingleInstance running(program);
    SingleInstance second(program);
    // The running instance's thread never returns to its event loop while the sender waits.
    Sender sender(second, QStringLiteral("/tmp/Pirelon.ini"), 400);
    while (!sender.finished())
        QThread::msleep(10);
    QVERIFY(!sender.delivered);
    QVERIFY2(sender.elapsedMs >= 350 && sender.elapsedMs < 3000, qPrintable(QString::number(sender.elapsedMs)));
}

void SingleInstanceTest::drivePathsNameFilesBelowTheMachineRoot_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("expected");
    const QString pirelon = QStringLiteral("C:\\Users\\Public\\Documents\\Pirelon.ini");
    QTest::newRow("no machine: as given") << QString() << pirelon << pirelon;
    QTest::newRow("settings file of the machine")
        << "/srv/machine" << pirelon << "/srv/machine/C/Users/Public/Documents/Pirelon.ini";
    QTest::newRow("lower-case drive, forward slashes") << "/srv/machine" << "c:/Users/Quenrix.ini"
                                                       << "/srv/machine/C/Users/Quenrix.ini";
    QTest::newRow("dots inside the drive") << "/srv/machine" << "D:\\a\\.\\b\\..\\\\Quenrix.ini"
                                           << "/srv/machine/D/a/Quenrix.ini";
    QTest::newRow("climbing above the drive") << "/srv/machine" << "C:\\..\\..\\etc\\passwd" << QString();
    QTest::newRow("Chinese folder") << "/srv/machine" << QStringLiteral("C:\\我的 文档\\Pirelon.ini")
                                    << QStringLiteral("/srv/machine/C/我的 文档/Pirelon.ini");
    QTest::newRow("native path") << "/srv/machine" << "/home/user/Pirelon.ini" << "/home/user/Pirelon.ini";
    QTest::newRow("drive without a folder separator") << "/srv/machine" << "C:Pirelon.ini" << "C:Pirelon.ini";
}

void SingleInstanceTest::drivePathsNameFilesBelowTheMachineRoot()
{
    QFETCH(QString, root);
    QFETCH(QString, argument);
    QFETCH(QString, expected);
    if (!root.isEmpty())
        qputenv("TAVRO_MACHINE_ROOT", QFile::encodeName(root));
    QCOMPARE(nativeSettingsPath(argument), expected);
}

void SingleInstanceTest::firstStartOpensAMachineDrivePath()
{
    // As Config Args starts it: a drive path, with the machine's root in the environment.
    qputenv("TAVRO_MACHINE_ROOT", QFile::encodeName(files->path()));
    QVERIFY(QDir(files->path()).mkpath(QStringLiteral("C/Users/Public/Documents")));
    const QString path = files->filePath(QStringLiteral("C/Users/Public/Documents/Pirelon.ini"));
    writeInPlace(path, "[Pirelon]\n" + firstEditionKeys());
    ::chmod(QFile::encodeName(path).constData(), 0444);
    QProcess *editor = startEditor({QStringLiteral("C:\\Users\\Public\\Documents\\Pirelon.ini")});
    QTRY_COMPARE_WITH_TIMEOUT(modeOf(path), 0644u, 10000);
    QCOMPARE(editor->state(), QProcess::Running);
}

void SingleInstanceTest::secondStartForwardsItsPathAndEnds_data()
{
    QTest::addColumn<bool>("drivePath");
    QTest::newRow("native path") << false;
    QTest::newRow("drive path of the machine, forwarded as its native path") << true;
}

void SingleInstanceTest::secondStartForwardsItsPathAndEnds()
{
    QFETCH(bool, drivePath);
    // This process plays the running editor, wired as the program wires its own window.
    SingleInstance running(editorProgram());
    QVERIFY(!running.isRunning());
    Dastrel window;
    connect(&running, &SingleInstance::messageReceived, &window, &Dastrel::on_messageReceived);
    running.setActivationWindow(&window);
    window.showMinimized();
    QSignalSpy received(&running, &SingleInstance::messageReceived);

    QString path = settingsFile(QStringLiteral("Quenrix"), secondEditionKeys() + "AUTO_SORT_ENABLE=1\n");
    QString argument = path;
    if (drivePath) {
        qputenv("TAVRO_MACHINE_ROOT", QFile::encodeName(files->path()));
        QVERIFY(QDir(files->path()).mkpath(QStringLiteral("C/Users/Public/Documents")));
        const QString onDrive = files->filePath(QStringLiteral("C/Users/Public/Documents/Quenrix.ini"));
        QVERIFY(QFile::rename(path, onDrive));
        path = onDrive;
        argument = QStringLiteral("C:\\Users\\Public\\Documents\\Quenrix.ini");
    }
    QElapsedTimer clock;
    clock.start();
    QProcess *second = startEditor({argument, QStringLiteral("ignored.ini")});
    QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning, 5000);
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 255);
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.first().first().toString(), path);
    QCOMPARE(controlValue(&window, "autoSortChk"), 1.0);
    QVERIFY(!window.findChild<QWidget *>("markConfigGbx")->isVisibleTo(&window));
    QVERIFY(!window.windowState().testFlag(Qt::WindowMinimized));
}

void SingleInstanceTest::secondStartWithoutPathEndsAtOnce()
{
    SingleInstance running(editorProgram());
    Dastrel window;
    connect(&running, &SingleInstance::messageReceived, &window, &Dastrel::on_messageReceived);
    running.setActivationWindow(&window);
    window.showMinimized();
    QSignalSpy received(&running, &SingleInstance::messageReceived);

    QElapsedTimer clock;
    clock.start();
    QProcess *second = startEditor({});
    QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning, 5000);
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(second->exitCode(), 255);
    QTest::qWait(200);
    QCOMPARE(received.count(), 0);
    QVERIFY(window.windowState().testFlag(Qt::WindowMinimized));
    // Ending at once: no wait for the running editor (whose 5 s would show here).
    QVERIFY2(elapsed < 4000, qPrintable(QString::number(elapsed)));
}

void SingleInstanceTest::killedEditorIsReplacedByTheNextStart()
{
    // A real editor on one file; a second real start hands it another, read-only file,
    // which the first makes writable when it loads it.
    const QString first = settingsFile(QStringLiteral("Pirelon"), firstEditionKeys());
    const QString second = settingsFile(QStringLiteral("Quenrix"), secondEditionKeys(), 0444);
    QProcess *editor = startEditor({first});
    QTRY_VERIFY_WITH_TIMEOUT(editorServes(), 10000);
    QProcess *forwarder = startEditor({second});
    QTRY_VERIFY_WITH_TIMEOUT(forwarder->state() == QProcess::NotRunning, 5000);
    QCOMPARE(forwarder->exitCode(), 255);
    QTRY_COMPARE(modeOf(second), 0644u);
    QCOMPARE(editor->state(), QProcess::Running);

    // Killed, it leaves its lock and socket behind; the next start takes over all the same.
    editor->kill();
    QVERIFY(editor->waitForFinished(5000));
    QProcess *next = startEditor({});
    QTest::qWait(1500);
    QCOMPARE(next->state(), QProcess::Running);

    const QString third = settingsFile(QStringLiteral("Third"), secondEditionKeys(), 0444);
    SingleInstance probe(editorProgram());
    QVERIFY(probe.isRunning());
    QVERIFY(probe.sendMessage(third, 5000));
    QTRY_COMPARE(modeOf(third), 0644u);
    QCOMPARE(next->state(), QProcess::Running);
}

QTEST_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
