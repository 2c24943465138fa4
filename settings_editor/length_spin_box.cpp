/*
 * Formats with the field's decimals in its locale, then drops group separators, trailing zeros and
 * a bare decimal point. For example, 9.000000 reads "9", and "-0" becomes "0".
 */
#include "settings_editor/length_spin_box.h"

LengthSpinBox::LengthSpinBox(QWidget *parent) : QDoubleSpinBox(parent) {}

QString LengthSpinBox::textFromValue(double value) const
{
    QString text = locale().toString(value, 'f', decimals());
    text.remove(locale().groupSeparator());
    const QChar point = locale().decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}
