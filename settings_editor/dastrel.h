#pragma once

#include <QFileSystemWatcher>
#include <QString>
#include <QWidget>

namespace Ui {
class Dastrel;
}

// The settings editor window: shows the groups of settings that one plug-in's file holds,
// follows the file while it changes on disk and writes the visible groups back on Save.
class Dastrel : public QWidget {
    Q_OBJECT
public:
    explicit Dastrel(QWidget *parent = nullptr);
    ~Dastrel() override;

    void loadConfig(QString path);
    void saveConfig(QString path);

public slots:
    void on_messageReceived(const QString &path);
    void on_fsWatcher_fileChanged(const QString &path);
    void on_markDiameter_valueChanged(double val);
    void on_saveCfgBtn_clicked();

private:
    // Tells why the file is not edited, once for each refusal in a row.
    void refuse(const QString &path, const QString &why);
    void tell(const QString &text);

    Ui::Dastrel *ui;
    QString iniPath;
    // A named child of the window, so that the form's connection by name reaches it.
    QFileSystemWatcher fsWatcher;
    // The job counter is written back only after the user edited it, so a Save never
    // resets it behind a number that a plug-in has used since the load.
    bool qrCodeEdited = false;
    // The refusal told last: the watcher reports each later change of a refused file, and a
    // plug-in writing the file again and again would raise one box after another.
    QString refusal;
};
