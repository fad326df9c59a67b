#pragma once
// Windows-style paths named inside knowledge bases, mapped onto this file
// system in one place.
#include <string>
#include <string_view>

namespace orvek::plattform {

// Maps a CP1252 path as a knowledge base writes it ("C:\Daten\kunden.wbp")
// to a native UTF-8 path: trailing blanks removed, "\" to "/", a drive letter
// dropped, a relative path taken from `basis` (a native folder; the current
// folder when empty), and every component that exists matched
// case-insensitively (CP1252 rules). A component that does not exist keeps the
// case given. "." and ".." are kept as they are.
std::string Pfad_abbilden(std::string_view pfad, const std::string& basis = {});

// Native UTF-8 path <-> CP1252 text for showing or storing a name.
std::string Pfad_zu_text(const std::string& nativ);
std::string Text_zu_pfad(std::string_view text);

// The folder part of a native path ("" when none) and the last component.
std::string Ordner_von(const std::string& nativ);
std::string Name_von(const std::string& nativ);

// `name` inside `ordner`: joined by one "/"; an empty folder is the current
// one, so `name` stays as it is (never "/name").
std::string Pfad_verbinden(const std::string& ordner, const std::string& name);

// A native path made absolute against the process's current folder, "."
// components and repeated "/" dropped ("" stays ""). ".." is kept: across a
// link it means what the kernel says.
std::string Absoluter_Pfad(const std::string& nativ);

// Folgedatei := `pfad`, a relative one made absolute against the current
// folder. Every start of a knowledge base sets it through here.
void Folgedatei_setzen(const std::string& pfad);

}  // namespace orvek::plattform
