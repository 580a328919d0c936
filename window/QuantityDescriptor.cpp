// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuantityDescriptor.h"

#include "NumberText.h"

// DescriptorOf finds a row by its place.
static_assert([] {
    for (std::size_t i = 0; i < Quantities.size(); ++i) {
        // Row i must hold quantity i + 1, since DescriptorOf subtracts 1 to find it; a row out of
        // order stops the build.
        if (Quantities[i].quantity != static_cast<int>(i) + 1)
            return false;
    }
    return true;
}());

QString QuantityDescriptor::AxisTitle() const {
    if (unit.isEmpty())
        return name.toString();
    return QStringLiteral("%1 (%2)").arg(name, unit);
}

QString QuantityDescriptor::ValueText(double value, const QLocale& locale) const {
    QString text =
        fixedTwo ? NumberText::FixedTwo(value, locale) : NumberText::General(value, locale);
    if (!unit.isEmpty())
        text += u' ' + unit.toString();
    return text;
}

const QuantityDescriptor& DescriptorOf(int quantity) {
    // Static, so that the reference returned for an index out of range stays good after the call.
    static constexpr QuantityDescriptor none{};
    // Checked before the cast: quantity 0 would otherwise become a huge unsigned index.
    if (quantity < 1 || quantity > static_cast<int>(Quantities.size()))
        return none;
    return Quantities[static_cast<std::size_t>(quantity - 1)];
}
