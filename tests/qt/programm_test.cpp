// The program itself, started as a user would.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <filesystem>
#include <set>
#include <string>

#include "gemeinsam/dateien.h"

namespace {

struct Ohne_Anzeige {
  const char* name;
  const char* display;  // nullptr: not set
};

}  // namespace

// Without a display that can be reached the program says so in one line
// and ends with a failure code, instead of aborting.
TEST(Programm, Ohne_erreichbare_Anzeige_eine_Zeile_und_Ende) {
  const Ohne_Anzeige faelle[] = {
      {"ohne DISPLAY", nullptr},
      {"DISPLAY ohne Server", ":9873"},
  };
  for (const auto& f : faelle) {
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
      umgebung.remove(QString::fromLatin1(v));
    if (f.display) umgebung.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(f.display));
    QProcess programm;
    programm.setProcessEnvironment(umgebung);
    programm.start(QStringLiteral(ORVEK_PROGRAMM), {});
    ASSERT_TRUE(programm.waitForFinished(30000)) << f.name;
    EXPECT_EQ(programm.exitStatus(), QProcess::NormalExit) << f.name;
    EXPECT_EQ(programm.exitCode(), 1) << f.name;
    const QString fehler = QString::fromLocal8Bit(programm.readAllStandardError());
    EXPECT_EQ(fehler.count(QLatin1Char('\n')), 1) << f.name << ": " << fehler.toStdString();
    EXPECT_TRUE(fehler.contains(QStringLiteral("keine grafische Anzeige"))) << f.name;
    EXPECT_TRUE(programm.readAllStandardOutput().isEmpty()) << f.name;
  }
}

// The programs lie in a folder of their own, where the first open dialog
// starts: with their help documents and the example, and no folder or file
// of the build. Knowledge bases an author put there may lie beside them.
TEST(Programm, Eigener_Ordner_mit_Hilfen_und_Beispiel_ohne_Bau) {
  namespace fs = std::filesystem;
  const fs::path ordner = fs::path(ORVEK_PROGRAMM).parent_path();
  std::set<std::string> erwartet = {"orvekpro", "orvek", "liesmich.pdf", "HAUSTIER.WBP"};
  for (const char* thema : {"Regeln", "Aufgaben", "WB_lesen", "Variablen", "Rechnen", "Texte_d",
                            "Texte_n", "WB_schreiben", "Rueck", "Ziel", "Fakten", "Kommentare",
                            "Media", "Projekt"})
    erwartet.insert(std::string(thema) + ".pdf");
  for (const std::string& name : erwartet)
    EXPECT_TRUE(fs::is_regular_file(ordner / name)) << name;
  EXPECT_EQ(orvek::test::Dateiinhalt(ordner / "HAUSTIER.WBP"),
            orvek::test::Dateiinhalt(fs::path(ORVEK_SOURCE_DIR) / "examples" / "HAUSTIER.WBP"));
  for (const auto& e : fs::directory_iterator(ordner)) {
    const std::string name = e.path().filename().string();
    std::string endung = e.path().extension().string();
    for (char& c : endung) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    EXPECT_TRUE(e.is_regular_file() && (erwartet.count(name) || endung == ".WBP" || endung == ".WBB"))
        << name;
  }
}
