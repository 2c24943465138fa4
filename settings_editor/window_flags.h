#pragma once

class QWidget;

// The editor window stays above other windows and its title bar offers only the close button.
void keepOnTopWithCloseOnly(QWidget &window);
