#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// The values of Wine's registry text (system.reg, user.reg): all ASCII, other characters escaped.
namespace WineRegistryValue {

// The value of a digit in base 8 or 16; -1 when the character is not one.
int digitValue(char16_t c, int base);

// The text of a string's data ("text" or str(N):"text", an expandable string), Wine's escapes
// undone; nothing for data of another type or a string cut short.
std::optional<QString> stringData(QByteArrayView data);

} // namespace WineRegistryValue
