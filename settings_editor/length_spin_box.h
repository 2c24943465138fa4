#pragma once

#include <QDoubleSpinBox>

// A millimetre field that keeps every decimal the plug-ins write ("%lf", six places)
// but shows the value in its shortest form: 0.25 reads "0.25", 9 reads "9".
class LengthSpinBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit LengthSpinBox(QWidget *parent = nullptr);

    QString textFromValue(double value) const override;
};
