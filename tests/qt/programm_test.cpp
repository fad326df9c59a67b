// The program itself, started as a user would.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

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
