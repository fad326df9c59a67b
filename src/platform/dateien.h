#pragma once
// Files as the knowledge base's file commands see them: POSIX calls with the
// Windows behaviour the commands were written for. A move never replaces its
// target, deleting refuses folders and read-only files, masks match the way
// Windows matches them, and a file that is written is swapped in only when it
// is complete. Paths are native (UTF-8); names compared with a mask and the
// contents of text files are CP1252.
#include <cstdint>
#include <string>
#include <string_view>

namespace orvek::plattform {

// A regular file, reached through symbolic links: a folder, a FIFO, a device
// or a link that leads nowhere is no file. Every test for a file uses this.
bool Datei_vorhanden(const std::string& pfad);
// The file has no write bit, or this process may not write it. Judged by the
// mode bits as well, since root may write anything.
bool Schreibgeschuetzt(const std::string& pfad);
// Both names reach the same file (device and inode).
bool Gleiche_Datei(const std::string& a, const std::string& b);

// Copies the regular file `quelle` onto `ziel` in blocks of 8192 bytes. An
// existing `ziel` (through a link: its target) is replaced as a whole, and
// only when the copy is complete; after any failure it is as it was. Refused:
// a source that is no regular file (folder, FIFO, device), a copy of a file
// onto itself, a destination that is no regular file or is read-only, and
// one reached through a link that a write may not follow
// (store/verweisregel.h).
bool Datei_kopieren(const std::string& quelle, const std::string& ziel);

// Renames or moves `alt` to `neu`; fails when `neu` exists, never replaces.
// The folders on the way to `neu` are reached under the link rule.
// Across file systems a regular file is copied (complete, with its mode)
// and the original removed; when that removal fails the copy goes again.
bool Datei_verschieben(const std::string& alt, const std::string& neu);

// Deletes one file (a link itself, not its target). Never a folder or a link
// to one, never a read-only file.
bool Datei_loeschen(const std::string& pfad);

// A Windows file mask ("*.txt", "brief?.doc", "*.*") against a file name,
// both CP1252: letters compare by the CP1252 case rules, "*" is any run of
// characters, "?" one character (or none at the end of the name or before
// its "."), a mask ending in ".*" also matches a name without a dot and one
// ending in "." only such names.
bool Maske_passt(std::string_view maske, std::string_view name);

// Deletes every file directly in `ordner` (native; "" the current folder)
// whose name matches `maske` (CP1252), by the rules of Datei_loeschen:
// folders and read-only files stay. Returns the number of files deleted.
int Dateien_loeschen(const std::string& ordner, std::string_view maske);

// Text files. The text is split into lines at CR LF, LF or CR (a break at
// its end opens no further line); each line is written as UTF-8 followed by
// LF. The file is replaced as a whole, as Datei_kopieren does. Returns 0 or
// an I/O result; a read-only file is refused.
int Textdatei_schreiben(const std::string& pfad, std::string_view text);
// Reads a text file: UTF-8 when the bytes are valid UTF-8 (a BOM skipped;
// characters CP1252 lacks become "?"), else CP1252; its lines joined by
// CR LF. A file larger than `hoechstens` bytes is not read (EA_UNGUELTIG).
// Returns 0 or an I/O result; `text` is changed only on success.
int Textdatei_lesen(const std::string& pfad, std::string& text, uint64_t hoechstens);

}  // namespace orvek::plattform
