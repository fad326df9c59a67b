// The database service on SQLite database files through the SQLite C API.
// One call is one connection: open an existing file (never create one), run
// exactly one statement, copy its rows, close. No statement reaches another
// file, and SQLite's side files beside it are used only when they are sound
// (platform/sqlite_nebendateien.h). Texts cross as CP1252; SQLite holds
// UTF-8.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <memory>

#include "platform/plattform.h"
#include "platform/sqlite_nebendateien.h"
#include "store/cp1252.h"

namespace orvek::plattform {

namespace {

// How long a statement waits for a lock that another process holds.
constexpr int Wartezeit_ms = 2000;
// Characters of a value that one variable entry holds.
constexpr size_t Zeichen_je_Eintrag = 30;

struct Verbindung_schliessen {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Anweisung_freigeben {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Verbindung = std::unique_ptr<sqlite3, Verbindung_schliessen>;
using Anweisung = std::unique_ptr<sqlite3_stmt, Anweisung_freigeben>;

Datenbankergebnis Fehler(std::string text) {
  Datenbankergebnis e;
  e.fehler = std::move(text);
  return e;
}

Datenbankergebnis Fehler(sqlite3* db) { return Fehler(utf8_zu_cp1252(sqlite3_errmsg(db))); }

// NUL bytes as blanks: a value must not end early where it is used as a
// name or in a later statement.
std::string Ohne_nul(std::string t) {
  for (char& c : t)
    if (c == '\0') c = ' ';
  return t;
}

// The text of one column of the current row: texts converted, numbers as
// SQLite writes them, NULL as "", a BLOB as its bytes; NUL as a blank.
std::string Feldtext(sqlite3_stmt* s, int i) {
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL:
      return {};
    case SQLITE_BLOB: {
      const auto* p = static_cast<const char*>(sqlite3_column_blob(s, i));
      return Ohne_nul(std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, i))));
    }
    default: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
      const std::string_view t(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, i)));
      return Ohne_nul(utf8_zu_cp1252(t));
    }
  }
}

class Sqlite : public Datenbank {
 public:
  Datenbankergebnis Ausfuehren(const std::string& datei, const std::string& sql, bool zeilen,
                               size_t hoechstens) override {
    // Only an existing file by its absolute name: no in-memory or temporary
    // database, no URI, nothing made by the open.
    struct stat st {};
    if (datei.empty() || datei[0] != '/' || ::stat(datei.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      return Fehler("Datenbankdatei nicht gefunden");
    const char* vfs = Sqlite_vfs_geprueft();
    if (!vfs) return Fehler("Datenbank nicht ge\xF6""ffnet");
    sqlite3* roh = nullptr;
    const int rc = sqlite3_open_v2(datei.c_str(), &roh, SQLITE_OPEN_READWRITE, vfs);
    Verbindung db(roh);
    if (rc != SQLITE_OK) return db ? Fehler(db.get()) : Fehler("Datenbank nicht ge\xF6""ffnet");
    sqlite3_busy_timeout(db.get(), Wartezeit_ms);
    // No other file: ATTACH and VACUUM INTO (which attaches its target) are
    // refused while the statement is prepared.
    sqlite3_limit(db.get(), SQLITE_LIMIT_ATTACHED, 0);

    // SQLite ends the text at a NUL byte: what stands before it alone must
    // not run.
    if (sql.find('\0') != std::string::npos) return Fehler("NUL in der SQL-Anweisung");
    const std::string text = cp1252_zu_utf8(sql);
    const char* ende = text.data() + text.size();
    const char* rest = nullptr;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db.get(), text.data(), static_cast<int>(text.size()), &s, &rest) !=
        SQLITE_OK)
      return Fehler(db.get());
    Anweisung anweisung(s);
    if (!anweisung) return Fehler("Keine SQL-Anweisung");
    // A second statement in the text is refused before anything runs; blanks,
    // comments and ";" may follow.
    while (rest && rest < ende) {
      sqlite3_stmt* weitere = nullptr;
      const char* danach = nullptr;
      const int r =
          sqlite3_prepare_v2(db.get(), rest, static_cast<int>(ende - rest), &weitere, &danach);
      Anweisung w(weitere);
      if (r != SQLITE_OK || w) return Fehler("Mehr als eine SQL-Anweisung");
      if (danach == rest) break;
      rest = danach;
    }

    Datenbankergebnis e;
    if (zeilen) {
      e.spalten = sqlite3_column_count(s);
      if (e.spalten == 0) return Fehler("Die Anweisung liefert keine Spalten");
    }
    const size_t spalten = static_cast<size_t>(e.spalten);
    // The stack holds no more text than this: beyond it, values could never
    // all be stored, and large values must not fill the memory first.
    const size_t raum = hoechstens > SIZE_MAX / Zeichen_je_Eintrag
                            ? SIZE_MAX
                            : hoechstens * Zeichen_je_Eintrag;
    size_t zeichen = 0;
    for (;;) {
      const int r = sqlite3_step(s);
      if (r == SQLITE_DONE) break;
      if (r != SQLITE_ROW) {
        Datenbankergebnis f = Fehler(db.get());
        f.spalten = e.spalten;
        return f;
      }
      if (!zeilen) continue;
      if ((e.zeilen + 1) * spalten > hoechstens) {
        e.werte.clear();
        e.zeilen = 0;
        e.abgeschnitten = false;
        e.zu_gross = true;
        e.fehler = "Zu viele Werte";
        return e;
      }
      ++e.zeilen;
      if (e.abgeschnitten) continue;
      for (int i = 0; i < e.spalten; ++i) {
        e.werte.push_back(Feldtext(s, i));
        zeichen += e.werte.back().size();
      }
      e.abgeschnitten = zeichen > raum;
    }
    e.ok = true;
    return e;
  }
};

}  // namespace

Datenbank& Sqlite_datenbank() {
  static Sqlite db;
  return db;
}

}  // namespace orvek::plattform
