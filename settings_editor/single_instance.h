#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>

class QLocalSocket;
class QWidget;

// Keeps one editor running per program file and user. The first start takes a lock file,
// which a later start treats as free once the process named in it has died, and serves a
// local socket that only its own user may open. A later start finds the lock taken, hands
// its message to the running editor and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // identity names the program, normally its own file path (programIdentity()).
    explicit SingleInstance(const QString &identity, QObject *parent = nullptr);

    static QString programIdentity();

    // True when another process (or another object in this one) already serves the identity.
    bool isRunning() const;

    // Delivers message to the running instance and waits for its receipt; false when it
    // could not be delivered within timeoutMs.
    bool sendMessage(const QString &message, int timeoutMs) const;

    // The window to un-minimise, raise and activate on every message.
    void setActivationWindow(QWidget *window, bool activateOnMessage = true);

signals:
    void messageReceived(const QString &message);

public slots:
    void activateWindow();

private:
    void acceptConnections();
    void readMessage(QLocalSocket *socket);

    QString socketPath;
    QLockFile lock;
    bool otherRunning = false;
    QLocalServer server;
    QPointer<QWidget> window;
};
