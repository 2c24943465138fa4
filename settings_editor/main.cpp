#include "settings_editor/dastrel.h"
#include "settings_editor/machine_path.h"
#include "settings_editor/single_instance.h"
#include "settings_editor/window_flags.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    SingleInstance instance(SingleInstance::programIdentity());
    const QStringList arguments = QApplication::arguments().mid(1);
    const QString settingsPath = arguments.isEmpty() ? QString() : nativeSettingsPath(arguments.first());

    if (instance.isRunning()) {
        // A start without a file leaves the running editor alone.
        if (!arguments.isEmpty())
            instance.sendMessage(settingsPath, 5000);
        return -1;
    }

    Dastrel window;
    // Connected before the activation, so the file is loaded before the window comes up.
    QObject::connect(&instance, &SingleInstance::messageReceived, &window, &Dastrel::on_messageReceived);
    keepOnTopWithCloseOnly(window);
    instance.setActivationWindow(&window, true);
    window.show();
    if (!arguments.isEmpty())
        window.loadConfig(settingsPath);
    return app.exec();
}
