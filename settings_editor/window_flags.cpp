/*
 * Adds the stay-on-top hint and clears the minimize and maximize button hints on the window's
 * existing flags.
 */
#include "settings_editor/window_flags.h"

#include <QWidget>

void keepOnTopWithCloseOnly(QWidget &window)
{
    window.setWindowFlags(window.windowFlags() | Qt::WindowStaysOnTopHint);
    window.setWindowFlags(window.windowFlags() & ~Qt::WindowMinimizeButtonHint);
    window.setWindowFlags(window.windowFlags() & ~Qt::WindowMaximizeButtonHint);
}
