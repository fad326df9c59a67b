// Variable commands for the desktop: message box, clipboard, printer set-up
// and mail.
#include "interpreter/variablen_dialoge.h"

#include "variablen_hilfe.h"

namespace orvek::test {
namespace {

using plattform::Warnbox;

class Dialoge_Test : public Mit_Ordner<Variablen_Test> {
 protected:
  void SetUp() override {
    Mit_Ordner::SetUp();
    // The printer test expects its PDF name in this same folder.
    Folgedatei = (ordner / "WISSEN.WBP").string();
  }
};

TEST_F(Dialoge_Test, MessageBoxShowsTextUnderCaptionWhileTheRunWindowHides) {
  // The A operand +TITEL is the caption and the B operand ++TEXT is the text. '$' stands for a
  // blank.
  V_Laden({"J +TITEL . Hinweis", "J ++TEXT . Kunde$<p>$Meier", "J +TITEL M ++TEXT",
           "J +DANACH . ja"});
  Starten();
  ASSERT_EQ(pf->meldungen.size(), 1u);
  // Both values as they stand: the caption with its 30 columns.
  EXPECT_EQ(pf->meldungen[0].titel, Auffuellen("Hinweis", 30));
  // The text is also padded to 30 columns.
  EXPECT_EQ(pf->meldungen[0].text, Auffuellen("Kunde <p> Meier", 30));
  EXPECT_EQ(pf->meldungen[0].flags, Warnbox);
  // The run window is hidden before the box and shown again after it.
  ASSERT_GE(um->protokoll.size(), 2u);
  EXPECT_EQ(um->protokoll[0], "verbergen");
  EXPECT_EQ(um->protokoll[1], "zeigen");
  EXPECT_EQ(Wert("+DANACH"), "ja");
  EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"fertig 99"});
}

TEST_F(Dialoge_Test, MessageBoxWithAMissingVariableSaysSoAndTheTaskGoesOn) {
  // Two cases: first the caption variable is missing, then the text variable. Both give the same
  // fixed box.
  for (const auto& j : {std::vector<std::string>{"J +TEXT . x", "J +FEHLT M +TEXT"},
                        std::vector<std::string>{"J +TITEL . x", "J +TITEL M +FEHLT"}}) {
    // A new run for each case.
    SetUp();
    auto zeilen = j;
    zeilen.push_back("J +DANACH . ja");
    V_Laden(zeilen);
    Starten();
    ASSERT_EQ(pf->meldungen.size(), 1u);
    EXPECT_EQ(pf->meldungen[0].titel, "Fehlermeldung");
    EXPECT_EQ(pf->meldungen[0].text, "Meldungsfenster kann nicht angezeigt werden !");
    EXPECT_EQ(pf->meldungen[0].flags, Warnbox);
    // The task goes on after the box.
    EXPECT_EQ(Wert("+DANACH"), "ja");
    EXPECT_EQ(Ergebnisse(), std::vector<std::string>{"fertig 99"});
  }
}

TEST_F(Dialoge_Test, MessageBoxCutsTextAndCaptionTo500Characters) {
  // 30 columns doubled five times: 960 characters each.
  std::vector<std::string> j = {"J ++T . 123456789012345678901234567890"};
  // Each line appends ++T to itself: 30, 60, 120, 240, 480, 960.
  for (int i = 0; i < 5; ++i) j.push_back("J ++T + ++T");
  j.push_back("J ++T M ++T");
  V_Laden(j);
  Starten();
  ASSERT_EQ(Wert("++T")->size(), 960u);
  ASSERT_EQ(pf->meldungen.size(), 1u);
  EXPECT_EQ(pf->meldungen[0].text, Wert("++T")->substr(0, 500));
  // Caption and text are both ++T, so both are cut to the same 500 characters.
  EXPECT_EQ(pf->meldungen[0].titel, pf->meldungen[0].text);
}

TEST_F(Dialoge_Test, ClipboardRoundTripTurnsLineBreaks) {
  // Starting clipboard content that the J lines must replace.
  pf->zwischenablage_text = "vorher";
  // <RETURN> puts a CR LF into ++T.
  V_Laden({"J ++T . Zeile$1", "J ++T - <RETURN>", "J ++T - Zeile$2",
           // A missing variable leaves the clipboard alone.
           "J +FEHLT \xBB +X", "J ++T \xBB +X", "J ++ZURUECK \xAB +X"});
  Starten();
  EXPECT_TRUE(pf->meldungen.empty());
  // Written out, CR LF becomes LF.
  EXPECT_EQ(pf->zwischenablage_text, "Zeile 1\nZeile 2");
  // Read back, LF becomes CR LF again.
  EXPECT_EQ(Wert("++ZURUECK"), "Zeile 1\r\nZeile 2");

  SetUp();
  // Mixed endings: a lone LF, a lone CR, a CR LF and a final LF.
  pf->zwischenablage_text = "a\nb\rc\r\nd\n";
  V_Laden({"J ++X \xAB +X"});
  Starten();
  // Each of them reads back as CR LF.
  EXPECT_EQ(Wert("++X"), "a\r\nb\r\nc\r\nd\r\n");
}

TEST_F(Dialoge_Test, EmptyClipboardGivesAnEmptyValue) {
  pf->zwischenablage_text.clear();
  // +X starts as "alt", so the test sees it replaced by the empty value.
  V_Laden({"J +X . alt", "J +X \xAB +Y"});
  Starten();
  EXPECT_EQ(Wert("+X"), "");
}

TEST(Zeilenenden, NachAussenUndInnen) {
  struct Fall {
    // The outward step turns only CR LF into LF. The inward step turns lone CR, lone LF and CR LF
    // all into CR LF.
    std::string innen, aussen, wieder_innen;
  } faelle[] = {
      {"", "", ""},
      {"a\r\nb", "a\nb", "a\r\nb"},
      {"a\r\n\r\n", "a\n\n", "a\r\n\r\n"},
      {"a\rb\nc", "a\rb\nc", "a\r\nb\r\nc"},
      {"\r", "\r", "\r\n"},
      {"a\r\r\nb", "a\r\nb", "a\r\nb"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.innen);
    EXPECT_EQ(Zeilenenden_nach_aussen(f.innen), f.aussen);
    EXPECT_EQ(Zeilenenden_nach_innen(f.aussen), f.wieder_innen);
  }
}

TEST_F(Dialoge_Test, PrinterSetupOffersOrvekPdfInTheKnowledgeBaseFolder) {
  // The same checks hold whether the set-up is cancelled or accepted.
  for (bool annehmen : {false, true}) {
    SetUp();
    pf->druckeinrichtung_annehmen = annehmen;
    V_Laden({"J +A R +B", "J +DANACH . ja"});
    Starten();
    EXPECT_TRUE(pf->meldungen.empty());
    // Exactly one set-up is offered, with Orvek.pdf in the knowledge base folder.
    EXPECT_EQ(pf->druckeinrichtungen, std::vector<std::string>{(ordner / "Orvek.pdf").string()});
    ASSERT_GE(um->protokoll.size(), 2u);
    EXPECT_EQ(um->protokoll[0], "verbergen");
    EXPECT_EQ(um->protokoll[1], "zeigen");
    EXPECT_EQ(Wert("+DANACH"), "ja");
  }
}

TEST(Mailtext, PartsAsTheyStand) {
  struct Fall {
    const char* name;
    // Parts in order: address, subject, CC, BCC, body. {} leaves CC or BCC out, while an empty
    // string still names it. Subject and body are named in every case.
    Mailangaben m;
    std::string text;
  } faelle[] = {
      {"address only", {"a@b.de", {}, {}, {}, {}}, "mailto:a@b.de?subject=&body="},
      {"cc without bcc",
       {"a@b.de", "Gru\xDF", "c@d.de", {}, "Hallo"},
       "mailto:a@b.de?subject=Gru\xDF&CC=c@d.de&body=Hallo"},
      {"empty parts still named",
       {"a@b.de", "", "", "", ""},
       "mailto:a@b.de?subject=&CC=&BCC=&body="},
      {"& # %xx ? in the subject",
       {"a@b.de", "Preis & Leistung #1 50%20 ?", {}, "x@y.de", {}},
       "mailto:a@b.de?subject=Preis & Leistung #1 50%20 ?&BCC=x@y.de&body="},
      {"CR LF in the body",
       {"a@b.de", {}, {}, {}, "Zeile 1\r\nZeile 2\r\n"},
       "mailto:a@b.de?subject=&body=Zeile 1%0A\nZeile 2%0A\n"},
      {"lone CR and LF unchanged",
       {"a@b.de", {}, {}, {}, "a\rb\nc\r"},
       "mailto:a@b.de?subject=&body=a\rb\nc\r"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(Mailtext(f.m), f.text);
  }
}

TEST_F(Dialoge_Test, MailGoesToTheDesktopAsUtf8) {
  // The values are Latin-1; the opened text must be UTF-8. No BCC variable is set, so the text has
  // no BCC part.
  V_Laden({"J ++ORVEK_E_MAIL_ADRESSE . info@m\xFCller.de",
           "J ++ORVEK_E_MAIL_BETREFF . Anfrage$&$Co", "J ++ORVEK_E_MAIL_CC . chef@firma.de",
           "J ++ORVEK_E_MAIL_TEXT . Guten$Tag,",
           "J ++ORVEK_E_MAIL_TEXT - <RETURN>", "J ++ORVEK_E_MAIL_TEXT - Gr\xFC\xDF" "e",
           "J +A $ +B", "J +DANACH . ja"});
  Starten();
  EXPECT_TRUE(pf->meldungen.empty());
  EXPECT_EQ(pf->geoeffnet,
            std::vector<std::string>{"mailto:info@m\xC3\xBCller.de?subject=Anfrage & Co&CC=chef@"
                                     "firma.de&body=Guten Tag,%0A\nGr\xC3\xBC\xC3\x9F" "e"});
  // The run window stays visible: it hides only for the result screen.
  EXPECT_EQ(um->protokoll, (std::vector<std::string>{"verbergen", "bildschirm 2", "zeigen"}));
  EXPECT_EQ(Wert("+DANACH"), "ja");
}

TEST_F(Dialoge_Test, MailWithoutAddressDoesNothing) {
  // Opening is set to fail, yet no message is expected, because nothing is opened.
  pf->desktop_ergebnis = false;
  V_Laden({"J ++ORVEK_E_MAIL_BETREFF . Anfrage", "J +A $ +B", "J +DANACH . ja"});
  Starten();
  // Without ++ORVEK_E_MAIL_ADRESSE nothing reaches the desktop.
  EXPECT_TRUE(pf->geoeffnet.empty());
  EXPECT_TRUE(pf->meldungen.empty());
  EXPECT_EQ(Wert("+DANACH"), "ja");
}

}  // namespace
}  // namespace orvek::test
