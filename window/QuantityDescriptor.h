// SPDX-License-Identifier: GPL-3.0-or-later
//
// The three quantities of a frame as the window names and writes them, one row per quantity
// index of the record store: the option buttons and the chart's frame show the caption, the
// readouts, the frame tooltip and the chart's tooltip write values with the unit, the chart's y
// axis carries the title.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>
#include <array>

#include "RecordStore.h"

struct QuantityDescriptor {
    int quantity = 0;       // index in a record: 1 RSSI, 2 battery current, 3 battery voltage
    QStringView caption;    // of the option button, and of the chart's frame: "Battery Current:"
    QStringView name;       // of the readout, and the axis title before its unit: "Battery current"
    QStringView unit;       // after a value: "mA"; none for RSSI, a plain count
    bool fixedTwo = false;  // values in the "0.00" pattern; otherwise general number text

    // The chart's y axis title: "Battery current (mA)", "RSSI".
    QString AxisTitle() const;

    // A value as the window shows it: "138", "-39.22 mA", "14.12 V".
    QString ValueText(double value, const QLocale& locale = QLocale()) const;
};

inline constexpr std::array<QuantityDescriptor, Module1::QuantityCount> Quantities{{
    {Module1::QuantityRssi, u"RSSI:", u"RSSI", {}, false},
    {Module1::QuantityCurrent, u"Battery Current:", u"Battery current", u"mA", true},
    {Module1::QuantityVoltage, u"Battery Voltage:", u"Battery voltage", u"V", true},
}};

// The row of quantity 1 .. 3; for any other index a row without caption, name or unit.
const QuantityDescriptor& DescriptorOf(int quantity);
