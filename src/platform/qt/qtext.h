#pragma once
// CP1252 byte strings <-> QString, through our own code-page table.
#include <QString>
#include <string>
#include <string_view>

namespace orvek::qt {

QString zu_qstring(std::string_view cp1252);
std::string aus_qstring(const QString& s);
// True when every character of s has a CP1252 byte (aus_qstring turns the
// others into "?").
bool cp1252_darstellbar(const QString& s);

}  // namespace orvek::qt
