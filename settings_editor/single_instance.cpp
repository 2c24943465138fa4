#include "settings_editor/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>

#include <algorithm>

namespace {

// A forwarded message is one settings file path; anything far larger is not ours.
constexpr quint32 maxMessageBytes = 64 * 1024;
constexpr char receipt = '\x06';

QString userName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name;
}

// The runtime folder is private to the user (mode 0700), so neither the lock nor the
// socket can be planted or opened by anyone else.
QString instanceFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

QString instanceKey(const QString &identity)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(identity.toUtf8());
    hash.addData("\n", 1);
    hash.addData(userName().toUtf8());
    return QStringLiteral("Dastrel-") + QString::fromLatin1(hash.result().toHex().left(20));
}

} // namespace

SingleInstance::SingleInstance(const QString &identity, QObject *parent)
    : QObject(parent),
      socketPath(instanceFolder() + QLatin1Char('/') + instanceKey(identity) + QStringLiteral(".socket")),
      lock(instanceFolder() + QLatin1Char('/') + instanceKey(identity) + QStringLiteral(".lock"))
{
    // The lock is held for the editor's whole life; only a dead holder makes it stale.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        // Without a usable lock folder the editor still runs, only unguarded.
        otherRunning = lock.error() == QLockFile::LockFailedError;
        if (otherRunning)
            return;
    }
    // We hold the lock, so a socket file left here belongs to a dead editor.
    QLocalServer::removeServer(socketPath);
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    server.listen(socketPath);
}

QString SingleInstance::programIdentity()
{
    const QString program = QCoreApplication::applicationFilePath();
    const QString canonical = QFileInfo(program).canonicalFilePath();
    return canonical.isEmpty() ? program : canonical;
}

bool SingleInstance::isRunning() const
{
    return otherRunning;
}

bool SingleInstance::sendMessage(const QString &message, int timeoutMs) const
{
    QElapsedTimer clock;
    clock.start();
    const auto remaining = [&] { return int(std::max<qint64>(0, timeoutMs - clock.elapsed())); };

    QLocalSocket socket;
    // The running editor may hold the lock but not yet listen: keep trying until the deadline.
    for (;;) {
        socket.connectToServer(socketPath);
        if (socket.waitForConnected(remaining()))
            break;
        socket.abort();
        if (remaining() == 0)
            return false;
        QThread::msleep(static_cast<unsigned long>(std::min(50, remaining())));
    }

    const QByteArray text = message.toUtf8();
    QByteArray frame;
    QDataStream(&frame, QIODevice::WriteOnly) << quint32(text.size());
    frame += text;
    socket.write(frame);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(remaining()))
            return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(remaining()))
            return false;
    char answer = 0;
    return socket.getChar(&answer) && answer == receipt;
}

void SingleInstance::setActivationWindow(QWidget *activationWindow, bool activateOnMessage)
{
    window = activationWindow;
    disconnect(this, &SingleInstance::messageReceived, this, &SingleInstance::activateWindow);
    if (activateOnMessage)
        connect(this, &SingleInstance::messageReceived, this, &SingleInstance::activateWindow);
}

void SingleInstance::activateWindow()
{
    if (!window)
        return;
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        readMessage(socket);
    }
}

void SingleInstance::readMessage(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < qint64(sizeof(quint32)))
        return;
    quint32 size = 0;
    QDataStream(socket->peek(sizeof(quint32))) >> size;
    if (size > maxMessageBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < qint64(sizeof(quint32) + size))
        return;
    socket->read(sizeof(quint32));
    const QString message = QString::fromUtf8(socket->read(size));
    // Answer only after the message has been handled, so the sender knows it arrived.
    emit messageReceived(message);
    socket->putChar(receipt);
    socket->flush();
    socket->disconnectFromServer();
}
