#pragma once

#include <QByteArray>
#include <QString>

class QAbstractButton;
class QDoubleSpinBox;
class QSpinBox;
class SettingsText;

// One section of a settings file, read into and written from the editor's controls.
// Numbers are read as the plug-ins read them, by the C runtime's atof and atoi in the C locale:
// the number at the start of the text ("12.5 ; a remark" is 12.5), 0 for a text without one;
// every value set into a control is limited by that control's range.
class SettingsSection {
public:
    SettingsSection(SettingsText &settings, const QString &group);

    bool has(const QString &key) const;
    QByteArray text(const QString &key) const;
    int integer(const QString &key) const;
    double number(const QString &key) const;

    void read(const QString &key, QDoubleSpinBox *box) const;
    void read(const QString &key, QSpinBox *box) const;
    // A length kept in whole millimetres: the number truncated toward zero.
    void readTruncated(const QString &key, QSpinBox *box) const;
    // Checked only when the key holds exactly 1.
    void readFlag(const QString &key, QAbstractButton *button) const;
    // Checked when the key holds a number above 0, the plug-ins' switch.
    void readSwitch(const QString &key, QAbstractButton *button) const;

    void write(const QString &key, const QString &text);
    void write(const QString &key, int value);
    void write(const QString &key, const QDoubleSpinBox *box);
    void write(const QString &key, const QSpinBox *box);
    void writeFlag(const QString &key, const QAbstractButton *button);

    // The shortest decimal text that reads back as the same double: 2.5, 9, 0.3, -100.
    static QString shortestText(double value);

private:
    SettingsText &settings;
    QString group;
};
