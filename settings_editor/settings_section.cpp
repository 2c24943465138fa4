/*
 * Reads one section's values through the shared SettingsText, parses them as C-locale numbers, and
 * sets them into spin boxes and buttons. It also writes control values back as decimal text
 * through SettingsText::setValue. The SettingsText is held by reference, so it must outlive the
 * section. A missing key gives a null text, whose constData is an empty C string, so it parses as
 * 0.
 */
#include "settings_editor/settings_section.h"

#include "settings_editor/settings_text.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QSpinBox>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The plug-ins' runtime converts in the C locale; Qt gives this process the user's.
locale_t cLocale()
{
    // The locale is created once, on the first call, and kept for the rest of the process.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

} // namespace

SettingsSection::SettingsSection(SettingsText &settingsText, const QString &name)
    : settings(settingsText), group(name)
{
}

bool SettingsSection::has(const QString &key) const
{
    // Null only when the section or key is absent; a key line with an empty value still counts.
    return !text(key).isNull();
}

QByteArray SettingsSection::text(const QString &key) const
{
    return settings.value(group, key);
}

int SettingsSection::integer(const QString &key) const
{
    // Beyond the integer range the number is limited, not cut to its low bits.
    const long long value = strtoll_l(text(key).constData(), nullptr, 10, cLocale());
    // strtoll saturates at the long long limits, so "3000000000" gives 3000000000, which the clamp
    // turns into 2147483647. A text such as "7.9" stops at the dot and reads as 7.
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

double SettingsSection::number(const QString &key) const
{
    // "nan", "inf" and a number beyond the doubles are no lengths.
    const double parsed = strtod_l(text(key).constData(), nullptr, cLocale());
    // strtod returns HUGE_VAL for "1e400", which is not finite, so the result is 0.0.
    return std::isfinite(parsed) ? parsed : 0.0;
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
    // "12.9" becomes 12 and "-3.7" becomes -3. "1e20" is clamped to the box maximum before the
    // cast.
    box->setValue(static_cast<int>(std::clamp(whole, double(box->minimum()), double(box->maximum()))));
}

void SettingsSection::readFlag(const QString &key, QAbstractButton *button) const
{
    // "2" leaves the button unchecked here but checked under readSwitch; "1.5" reads as 1 and
    // checks it.
    button->setChecked(integer(key) == 1);
}

void SettingsSection::readSwitch(const QString &key, QAbstractButton *button) const
{
    button->setChecked(integer(key) > 0);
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
    // The double is written in its shortest form, so a box showing 2.50 stores "2.5".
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
    // -0.0 also compares equal to 0.0, so it is written "0" rather than "-0".
    if (value == 0.0)
        return QStringLiteral("0");
    // The 'f' format never uses an exponent, so 1e20 is written out in full digits, which atof
    // reads back unchanged.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}
