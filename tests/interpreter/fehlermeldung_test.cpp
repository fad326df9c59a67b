/*
 * Checks how FHR_Fehler reports a run error for each code. It shows a warning box captioned with
 * the given line plus one, may add a trace question, beeps, and sets Taste and Editorposition.
 * Each test calls Leerer_Stapel first so a loaded program and an empty stack exist. It then reads
 * the boxes and beeps that the scripted platform recorded.
 */
#include "lauf_hilfe.h"

namespace orvek::test {
namespace {

using Fehlermeldung = Lauf_Test;

TEST_F(Fehlermeldung, EveryCodeWithItsMessageAndKey) {
  struct Fall {
    int code;
    const char* text;
    uint16_t taste;
  } faelle[] = {
      {2, "Variable (Zahl) ausserhalb\r\ndes  zul\xE4ssigen  Bereiches", 27},
      {3, "Variable nicht gefunden", 27},
      {5, "Rechenoperation fehlerhaft", 27},
      {6, "Variable bzw. Objekt schon belegt", 27},
      {8, "Die  Verwendung  des  Zielobjektes\r\nist in diesem Befehl nicht erlaubt", 32},
      {9, "Ihre Wissensbasis ist Fehlerhaft.\r\n\xDC" "berpr\xFC" "fen Sie Ihre Befehlsfolge!\r\n \r\n"
          "Achtung: Beenden Sie Ihre Wissens-\r\nbasis immer mit einer Kommentarzeile.", 32},
      {10, "Der R\xFC" "cksprung auf diese Datenbasisposition ist unzul\xE4ssig", 27},
      {11, "Sprungvariable ist nicht vorhanden", 27},
      {13, " Ausgabebildschirme m\xFCssen immer\r\nmit einer Textzeile begonnen werden.\r\n"
           "       Grafikanzeige nicht m\xF6glich !", 27},
      {14, "Regel konnte nicht erf\xFCllt werden", 27},
      {15, "Datums-oder Zeitwert fehlerhaft", 27},
      {17, "Variable nicht gefunden", 27},
      {19, "Wissensbasis schreiben...Schreibbefehl\r\nnicht gefunden oder unkorrekt", 27},
      {20, "Wissensbasis schreiben...Fehler beim\r\nZugriff auf Wissensbasis", 27},
      {21, "Wissensbasis schreiben...Befehlszeile fehler-\r\nhaft oder falsche Zeilenzugriffsnummer", 27},
  };
  Leerer_Stapel();
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.code);
    pf->meldungen.clear();
    Taste = f.taste == 27 ? 32 : 27;
    lauf->FHR_Fehler(f.code, 41, true);
    // The trace question follows every code but the structure check's.
    const bool frage = f.code != 8 && f.code != 9;
    ASSERT_EQ(pf->meldungen.size(), frage ? 2u : 1u);
    EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung in Zeile: 42");
    EXPECT_EQ(pf->meldungen[0].text, f.text);
    EXPECT_EQ(pf->meldungen[0].flags, plattform::Warnbox);
    if (frage) {
      EXPECT_EQ(pf->meldungen[1].titel, "Dialogfenster anzeigen ?");
      EXPECT_EQ(pf->meldungen[1].text, "Bitte w\xE4hlen Sie aus");
      EXPECT_EQ(pf->meldungen[1].flags, plattform::Fragebox);
    }
    EXPECT_EQ(Taste, f.taste);
    // Editorposition takes the passed line as it is (41), not the shown one.
    EXPECT_EQ(Editorposition, 41);
  }
  // One beep per call: the table holds 15 codes.
  EXPECT_EQ(pf->piepse, 15);
}

TEST_F(Fehlermeldung, Code24HasItsOwnCaptionAndTheKeyComesAfterTheBox) {
  Leerer_Stapel();
  uint16_t taste_im_fenster = 0;
  Taste = 32;
  // The key is still unchanged while the box is shown.
  struct Beobachter : plattform::Dialoge {
    uint16_t* t;
    int Meldung(const std::string&, const std::string& titel, unsigned) override {
      if (titel == "Wissensbasis zu gro\xDF") *t = Taste;
      return plattform::ID_NO;
    }
  } beobachter;
  beobachter.t = &taste_im_fenster;
  plattform::dienste().dialoge = &beobachter;
  lauf->FHR_Fehler(24, 5, false);
  // The scripted platform must be the dialog service again before beobachter goes out of scope.
  plattform::dienste().dialoge = pf.get();
  EXPECT_EQ(taste_im_fenster, 32);
  EXPECT_EQ(Taste, 27);
  EXPECT_EQ(Editorposition, 5);
}

TEST_F(Fehlermeldung, TraceQuestionOnlyInProgrammingModuleAndOnlyForRunErrors) {
  Leerer_Stapel();
  pf->Antwort_fuer("Dialogfenster anzeigen ?", plattform::ID_YES);
  // Answering Yes to the trace question opens the data base once, which the script environment
  // logs.
  lauf->FHR_Fehler(14, 3, true);
  EXPECT_EQ(um->datenbasis_anfragen, 1);
  EXPECT_EQ(um->protokoll, std::vector<std::string>{"datenbasis offen"});

  pf->meldungen.clear();
  // With false as the third argument no trace question follows, even for a run error.
  lauf->FHR_Fehler(9, 3, false);
  EXPECT_EQ(pf->meldungen.size(), 1u);

  // The structure check's codes never offer it, whoever reports them.
  for (int code : {8, 9}) {
    pf->meldungen.clear();
    lauf->FHR_Fehler(code, 3, true);
    EXPECT_EQ(pf->meldungen.size(), 1u) << code;
    // Taste is 32 after codes 8 and 9, just as the table expects for them.
    EXPECT_EQ(Taste, 32);
  }

  pf->meldungen.clear();
  // With Modulart 0 the question is not offered even for a run error.
  Modulart = 0;
  lauf->FHR_Fehler(14, 3, true);
  EXPECT_EQ(pf->meldungen.size(), 1u);

  // A program without a trace window does not offer it.
  pf->meldungen.clear();
  Modulart = 1;
  um->datenbasis_vorhanden = false;
  lauf->FHR_Fehler(14, 3, true);
  EXPECT_EQ(pf->meldungen.size(), 1u);
  EXPECT_EQ(um->datenbasis_anfragen, 1);
}

TEST_F(Fehlermeldung, CodeWithoutMessageBeepsAndStopsTheRun) {
  Leerer_Stapel();
  Taste = 32;
  // Code 1 has no message text: one beep, Taste 27 and only the trace question.
  lauf->FHR_Fehler(1, 7, true);
  EXPECT_EQ(pf->piepse, 1);
  EXPECT_EQ(Taste, 27);
  EXPECT_EQ(Titel(), std::vector<std::string>{"Dialogfenster anzeigen ?"});
  EXPECT_EQ(Editorposition, 7);
}

TEST_F(Fehlermeldung, NegativeLineShowsZeroAndKeepsEditorPosition) {
  Leerer_Stapel();
  Editorposition = 12;
  // A negative line is shown as 0, and Editorposition is not touched.
  lauf->FHR_Fehler(3, -1, true);
  EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung in Zeile: 0");
  EXPECT_EQ(Editorposition, 12);
}

}  // namespace
}  // namespace orvek::test
