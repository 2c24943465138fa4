#include "settings_editor/settings_section.h"

#include "settings_editor/settings_text.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QSpinBox>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>

SettingsSection::SettingsSection(SettingsText &settingsText, const QString &name)
    : settings(settingsText), group(name)
{
}

bool SettingsSection::has(const QString &key) const
{
    return !text(key).isNull();
}

QString SettingsSection::text(const QString &key) const
{
    return settings.value(group, key);
}

int SettingsSection::integer(const QString &key) const
{
    // Beyond the integer range the number is limited, not cut to its low bits.
    bool isNumber = false;
    const qlonglong value = text(key).toLongLong(&isNumber);
    if (!isNumber)
        return 0;
    return static_cast<int>(std::clamp<qlonglong>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

double SettingsSection::number(const QString &key) const
{
    // "nan" and "inf" parse as doubles but are no lengths.
    const double parsed = QVariant(text(key)).toDouble();
    return std::isfinite(parsed) ? parsed : 0.0;
}

bool SettingsSection::boolean(const QString &key) const
{
    return QVariant(text(key)).toBool();
}

void SettingsSection::read(const QString &key, QDoubleSpinBox *box) const
{
    box->setValue(number(key));
}

void SettingsSection::read(const QString &key, QSpinBox *box) const
{
    box->setValue(integer(key));
}

void SettingsSection::readTruncated(const QString &key, QSpinBox *box) const
{
    // Limited while still a double: a huge text must not overflow the integer.
    const double whole = std::trunc(number(key));
    box->setValue(static_cast<int>(std::clamp(whole, double(box->minimum()), double(box->maximum()))));
}

void SettingsSection::readFlag(const QString &key, QAbstractButton *button) const
{
    button->setChecked(integer(key) == 1);
}

void SettingsSection::write(const QString &key, const QString &value)
{
    settings.setValue(group, key, value);
}

void SettingsSection::write(const QString &key, int value)
{
    write(key, QString::number(value));
}

void SettingsSection::write(const QString &key, const QDoubleSpinBox *box)
{
    write(key, shortestText(box->value()));
}

void SettingsSection::write(const QString &key, const QSpinBox *box)
{
    write(key, box->value());
}

void SettingsSection::writeFlag(const QString &key, const QAbstractButton *button)
{
    write(key, button->isChecked() ? 1 : 0);
}

QString SettingsSection::shortestText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}
