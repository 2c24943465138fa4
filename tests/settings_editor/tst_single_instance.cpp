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
#include <QLockFile>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <sys/stat.h>

using namespace editor_test;

namespace {

// Only bounds a hang: a loaded machine may take long to start an editor, never this long.
constexpr int hangBoundMs = 120000;

// Sends from a thread of its own, so that the receiving instance here can keep serving.
class Sender {
public:
    // Starts sending as soon as it is built. The lambda holds the instance and this object by
    // reference, so the instance must outlive the Sender; each case declares the instance first,
    // so it is destroyed last. The message is captured by value.
    Sender(const SingleInstance &instance, const QString &message, int timeoutMs)
        : thread(QThread::create([&instance, message, timeoutMs, this] {
              // The clock spans only the sendMessage call, so elapsedMs is how long the send
              // blocked before it returned; silentInstanceTimesOut compares this against its 400
              // ms timeout.
              QElapsedTimer clock;
              clock.start();
              // Written on the sender's thread and read on the test's thread, hence the atomic
              // fields.
              delivered = instance.sendMessage(message, timeoutMs);
              elapsedMs = clock.elapsed();
              // Released only after both results are stored, so a waitUnserved that returns true
              // always finds delivered and elapsedMs set.
              done.release();
          }))
    {
        // From here the test thread either spins its event loop (the QTRY macros), letting a
        // receiving instance in this thread answer, or blocks in waitUnserved, leaving it
        // unanswered.
        thread->start();
    }
    // Waiting here keeps the thread from running past the fields and the instance that its lambda
    // uses.
    ~Sender() { thread->wait(); }

    // Polled by QTRY_VERIFY_WITH_TIMEOUT, which processes events between checks.
    bool finished() const { return thread->isFinished(); }

    // Blocks this thread without serving its event loop; false only after a hang.
    bool waitUnserved() { return done.tryAcquire(1, hangBoundMs); }

    // Stays false until sendMessage returns true.
    std::atomic<bool> delivered{false};
    // -1 until the send has returned.
    std::atomic<qint64> elapsedMs{-1};

private:
    // Gets exactly one release, when the send has returned.
    QSemaphore done;
    // Owns the thread made by QThread::create; the destructor's wait runs before it is deleted.
    std::unique_ptr<QThread> thread;
};

// canonicalFilePath resolves links and gives an empty string for a missing file. An unset or wrong
// DASTREL_EXE therefore stops the run in initTestCase. The cases that play the running editor key
// their instance on this same path.
QString editorProgram()
{
    return QFileInfo(qEnvironmentVariable("DASTREL_EXE")).canonicalFilePath();
}

} // namespace

// Each case gets fresh runtime and files folders from init; started editors are collected in
// editors so cleanup can kill any still running.
class SingleInstanceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> runtime;
    // Kept apart from runtime, so the *.lock and *.socket listings there see only the instances'
    // own entries.
    std::unique_ptr<QTemporaryDir> files;
    // Each process has the test object as parent, yet cleanup deletes it itself once it has ended.
    QList<QProcess *> editors;

    // Mode 0444 makes the file read-only; the cases take a later 0644 as the sign that an editor
    // has loaded it.
    QString settingsFile(const QString &name, const QByteArray &body, unsigned mode = 0644)
    {
        const QString path = files->filePath(name + QStringLiteral(".ini"));
        // For example, name "Quenrix" writes Quenrix.ini whose first line is "[Quenrix]".
        writeInPlace(path, '[' + name.toLatin1() + "]\n" + body);
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }

    // Does not wait for the start; its callers wait for whatever they expect.
    QProcess *startEditor(const QStringList &arguments)
    {
        auto *process = new QProcess(this);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(editorProgram(), arguments);
        // Recorded so that cleanup can end it even if the case fails early.
        editors << process;
        return process;
    }

    // The running editor listens once it holds the lock.
    bool editorServes() const
    {
        // Sockets are not regular files, so QDir::System is needed to list them.
        return !QDir(runtime->path()).entryList({QStringLiteral("*.socket")}, QDir::System).isEmpty();
    }

    // Whether the editor's lock names this process (read without taking the lock).
    bool lockHeldBy(const QProcess *process) const
    {
        // getLockInfo reads the holder's pid without acquiring the lock. A killed editor's stale
        // lock still names the dead pid, so it matches only after the new process has rewritten
        // it.
        for (const QString &name : QDir(runtime->path()).entryList({QStringLiteral("*.lock")}, QDir::Files)) {
            qint64 pid = 0;
            QString host, application;
            if (QLockFile(runtime->filePath(name)).getLockInfo(&pid, &host, &application) &&
                pid == process->processId())
                return true;
        }
        return false;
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

// Fails once for the whole run rather than in every case that starts the program.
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
    // The cases look for each instance's lock and socket in this folder, and the editors they
    // start inherit the variable.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
}

void SingleInstanceTest::cleanup()
{
    // Only processes still running are killed; the 5 s wait bounds cleanup if one does not end.
    for (QProcess *process : editors) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
        delete process;
    }
    editors.clear();
    // Unset so the next case sees a machine root only if it sets one.
    qunsetenv("TAVRO_MACHINE_ROOT");
    files.reset();
    runtime.reset();
}

// Only the identical path counts as the same program; a name differing only in case is another
// program.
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
    // The first instance takes the lock, so it sees no other running.
    SingleInstance one(first);
    QVERIFY(!one.isRunning());
    SingleInstance two(second);
    QCOMPARE(two.isRunning(), running);
}

void SingleInstanceTest::lockIsFreedWithItsHolder()
{
    const QString program = QStringLiteral("/opt/tavro/Plugins64/Dastrel.exe");
    // Kept in a unique_ptr so it can be destroyed partway through the case.
    auto first = std::make_unique<SingleInstance>(program);
    QVERIFY(SingleInstance(program).isRunning());
    // Destroying the holder frees the lock; next then takes it, as the following temporary
    // instance confirms.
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
    // Masking with 077 keeps the group and other permission bits; the socket and its folder must
    // have none.
    QCOMPARE(modeOf(runtime->filePath(sockets.first())) & 077u, 0u);
    QCOMPARE(modeOf(runtime->path()) & 077u, 0u);
}

void SingleInstanceTest::messageArrivesAsSent_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("settings path") << "/home/user/Documents/Pirelon.ini";
    QTest::newRow("path with blanks and Chinese") << QStringLiteral("/home/user/我的 文档/Quenrix.ini");
    QTest::newRow("empty") << QString();
    // 3000 copies of "/d" plus "/Pirelon.ini" make a 6012-character message that must arrive
    // whole.
    QTest::newRow("long path") << QStringLiteral("/d").repeated(3000) + QStringLiteral("/Pirelon.ini");
}

void SingleInstanceTest::messageArrivesAsSent()
{
    QFETCH(QString, message);
    const QString program = QStringLiteral("/opt/tavro/Plugins64/Dastrel.exe");
    SingleInstance running(program);
    SingleInstance second(program);
    QVERIFY(second.isRunning());
    // Made before the send, so the single emission is counted.
    QSignalSpy received(&running, &SingleInstance::messageReceived);
    Sender sender(second, message, hangBoundMs);
    // The event loop spins here, letting running, in this thread, read the message while the
    // sender waits for its receipt.
    QTRY_VERIFY_WITH_TIMEOUT(sender.finished(), hangBoundMs);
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
    // With activation off the file is still loaded, but the window stays minimised.
    QTest::newRow("activation off: loaded, left minimised") << "Quenrix" << false << true;
}

void SingleInstanceTest::messageRaisesTheMinimisedWindow()
{
    QFETCH(QString, message);
    QFETCH(bool, activate);
    QFETCH(bool, loaded);
    // AUTO_SORT_ENABLE=1 makes autoSortChk read 1.0 after a load; without a load it reads 0.0.
    const QByteArray sorting = withKey(secondEditionKeys(), "AUTO_SORT_ENABLE", "1");
    // An empty message writes no file and sends the empty path.
    const QString path = message.isEmpty() ? QString() : settingsFile(message, sorting);
    const QString program = QStringLiteral("/opt/tavro/Plugins64/Dastrel.exe");
    SingleInstance running(program);
    Dastrel window;
    connect(&running, &SingleInstance::messageReceived, &window, &Dastrel::on_messageReceived);
    // The second argument decides whether a message raises the window.
    running.setActivationWindow(&window, activate);
    window.showMinimized();
    QVERIFY(window.windowState().testFlag(Qt::WindowMinimized));

    SingleInstance second(program);
    Sender sender(second, path, hangBoundMs);
    QTRY_VERIFY_WITH_TIMEOUT(sender.finished(), hangBoundMs);
    QVERIFY(sender.delivered);
    QCOMPARE(window.windowState().testFlag(Qt::WindowMinimized), !activate);
    QCOMPARE(controlValue(&window, "autoSortChk"), loaded ? 1.0 : 0.0);
    // isVisibleTo judges against the window itself, whether or not it is shown on screen; the case
    // expects the group visible unless a file has been loaded.
    QCOMPARE(window.findChild<QWidget *>("markConfigGbx")->isVisibleTo(&window), !loaded);
}

void SingleInstanceTest::silentInstanceTimesOut()
{
    const QString program = QStringLiteral("/opt/tavro/Plugins64/Dastrel.exe");
    SingleInstance running(program);
    SingleInstance second(program);
    QSignalSpy received(&running, &SingleInstance::messageReceived);
    // The running instance's thread never returns to its event loop while the sender waits,
    // so no receipt can come: the sender gives up by itself, and only once its time is up.
    Sender sender(second, QStringLiteral("/tmp/Pirelon.ini"), 400);
    // Blocks the test thread, so running never gets to accept the message.
    QVERIFY2(sender.waitUnserved(), "the sender never gave up");
    QVERIFY(!sender.delivered);
    QCOMPARE(received.count(), 0);
    // A lower bound only (a loaded machine makes the wait longer, never shorter): giving up
    // before its time would show here; the margin is for the clocks' rounding.
    QVERIFY2(sender.elapsedMs >= 350, qPrintable(QString::number(sender.elapsedMs)));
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
    // Here "." is dropped, "b" and ".." cancel and the empty segment from "\\" is skipped, giving
    // D/a/Quenrix.ini.
    QTest::newRow("dots inside the drive") << "/srv/machine" << "D:\\a\\.\\b\\..\\\\Quenrix.ini"
                                           << "/srv/machine/D/a/Quenrix.ini";
    // An empty result means the path is refused.
    QTest::newRow("climbing above the drive") << "/srv/machine" << "C:\\..\\..\\etc\\passwd" << QString();
    QTest::newRow("Chinese folder") << "/srv/machine" << QStringLiteral("C:\\我的 文档\\Pirelon.ini")
                                    << QStringLiteral("/srv/machine/C/我的 文档/Pirelon.ini");
    QTest::newRow("native path") << "/srv/machine" << "/home/user/Pirelon.ini" << "/home/user/Pirelon.ini";
    // Without a separator after the drive, the argument is left exactly as given.
    QTest::newRow("drive without a folder separator") << "/srv/machine" << "C:Pirelon.ini" << "C:Pirelon.ini";
}

void SingleInstanceTest::drivePathsNameFilesBelowTheMachineRoot()
{
    QFETCH(QString, root);
    QFETCH(QString, argument);
    QFETCH(QString, expected);
    // Set only for rows with a root; cleanup unsets it.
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
    QTRY_COMPARE_WITH_TIMEOUT(modeOf(path), 0644u, hangBoundMs);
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

    QString path = settingsFile(QStringLiteral("Quenrix"), withKey(secondEditionKeys(), "AUTO_SORT_ENABLE", "1"));
    QString argument = path;
    if (drivePath) {
        qputenv("TAVRO_MACHINE_ROOT", QFile::encodeName(files->path()));
        QVERIFY(QDir(files->path()).mkpath(QStringLiteral("C/Users/Public/Documents")));
        const QString onDrive = files->filePath(QStringLiteral("C/Users/Public/Documents/Quenrix.ini"));
        // Moves the file below the machine root so that the drive path names it.
        QVERIFY(QFile::rename(path, onDrive));
        path = onDrive;
        argument = QStringLiteral("C:\\Users\\Public\\Documents\\Quenrix.ini");
    }
    // The extra argument is not forwarded: exactly one message arrives, and it carries the first
    // path.
    QProcess *second = startEditor({argument, QStringLiteral("ignored.ini")});
    QTRY_VERIFY_WITH_TIMEOUT(second->state() == QProcess::NotRunning, hangBoundMs);
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    // 255 is the exit code the case expects from a start that forwards and ends.
    QCOMPARE(second->exitCode(), 255);
    QCOMPARE(received.count(), 1);
    // In both rows the message carries the native path, even when a drive path was given.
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

    // This thread does not serve while the second start runs: had it sent anything (even an
    // empty path, which would raise the window), its message would wait in the channel and be
    // read before the probe's, which is sent after it ended.
    QProcess *second = startEditor({});
    QVERIFY(second->waitForFinished(hangBoundMs));
    QCOMPARE(second->exitCode(), 255);
    // Still minimised, so nothing the second start did raised the window.
    QVERIFY(window.windowState().testFlag(Qt::WindowMinimized));
    // The probe's message is the first one received, so the second start sent nothing.
    SingleInstance probe(editorProgram());
    Sender sender(probe, QStringLiteral("probe"), hangBoundMs);
    QTRY_VERIFY_WITH_TIMEOUT(sender.finished(), hangBoundMs);
    QVERIFY(sender.delivered);
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.first().first().toString(), QStringLiteral("probe"));
}

void SingleInstanceTest::killedEditorIsReplacedByTheNextStart()
{
    // A real editor on one file; a second real start hands it another, read-only file,
    // which the first makes writable when it loads it.
    const QString first = settingsFile(QStringLiteral("Pirelon"), firstEditionKeys());
    const QString second = settingsFile(QStringLiteral("Quenrix"), secondEditionKeys(), 0444);
    QProcess *editor = startEditor({first});
    // Waits until the first editor listens, so that the second start finds it running and forwards
    // to it.
    QTRY_VERIFY_WITH_TIMEOUT(editorServes(), hangBoundMs);
    QProcess *forwarder = startEditor({second});
    QTRY_VERIFY_WITH_TIMEOUT(forwarder->state() == QProcess::NotRunning, hangBoundMs);
    QCOMPARE(forwarder->exitCode(), 255);
    // The running editor loaded the forwarded file, making it writable.
    QTRY_COMPARE_WITH_TIMEOUT(modeOf(second), 0644u, hangBoundMs);
    QCOMPARE(editor->state(), QProcess::Running);

    // Killed, it leaves its lock and socket behind; the next start takes over all the same.
    editor->kill();
    QVERIFY(editor->waitForFinished(hangBoundMs));
    QProcess *next = startEditor({});
    // The wait also ends if the new editor exits, so a failed takeover shows at once in the next
    // check instead of at the time bound.
    QTRY_VERIFY_WITH_TIMEOUT(lockHeldBy(next) || next->state() == QProcess::NotRunning, hangBoundMs);
    QCOMPARE(next->state(), QProcess::Running);

    const QString third = settingsFile(QStringLiteral("Third"), secondEditionKeys(), 0444);
    SingleInstance probe(editorProgram());
    QVERIFY(probe.isRunning());
    // Sent straight from the test thread: the receiver is another process, so nothing here has to
    // serve it.
    QVERIFY(probe.sendMessage(third, hangBoundMs));
    // The replacement editor loaded the third file, making it writable.
    QTRY_COMPARE_WITH_TIMEOUT(modeOf(third), 0644u, hangBoundMs);
    QCOMPARE(next->state(), QProcess::Running);
}

QTEST_MAIN(SingleInstanceTest)
#include "tst_single_instance.moc"
