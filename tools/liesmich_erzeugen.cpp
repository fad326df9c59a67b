// Writes the main window's help document "liesmich.pdf".
//   liesmich_erzeugen ziel.pdf
#include <QGuiApplication>
#include <cstdio>

#include "pdf_dokument.h"
#include "platform/dateigrenze.h"

namespace {

// Help text as HTML markup (headings, paragraphs, tables with cellpadding, inline code and bold),
// held in a raw string literal so quotes and line breaks need no escaping; the text starts with
// the newline right after the opening delimiter. It is decoded with QString::fromUtf8, so this
// source file must stay UTF-8 encoded or the umlauts and the „“ quotes come out garbled. Its
// tables list the main window's commands with their shortcuts, the trace dialog, the line editor
// and its block commands, and the line kinds, so editing this literal changes the help document.
const char* const Inhalt = R"(
<h1>Expertensystem Orvek 16.00</h1>
<p>Orvek ist eine Expertensystem-Shell. Eine Wissensbasis besteht aus Zeilen;
der erste Buchstabe jeder Zeile ist ihr Befehl. Das Programm leitet das Ziel
der Wissensbasis rückwärts über Regeln mit Sicherheitsfaktoren her und stellt
dabei seine Fragen in Bildschirmmasken.</p>

<h2>Die beiden Module</h2>
<p><b>Programmiermodul</b> (<code>orvekpro</code>): legt Quelldateien
(<code>.WBP</code>) an, öffnet, bearbeitet, startet, compiliert und schließt sie.<br>
<b>Benutzermodul</b> (<code>orvek</code>): startet die Laufdatei
(<code>.WBB</code>), die neben dem Programm unter seinem Namen liegt
(<code>orvek.WBB</code>), oder fragt nach einer, führt sie aus und endet.</p>

<h2>Das Hauptfenster</h2>
<table cellpadding="3">
<tr><td><b>Neu</b> (Strg+N)</td><td>legt eine neue Wissensbasis mit einer Kommentarzeile „K“ an</td></tr>
<tr><td><b>Öffnen</b> (Strg+F)</td><td>öffnet eine Wissensbasis; der erste Dialog beginnt im Ordner des Programms</td></tr>
<tr><td><b>Schließen</b> (Strg+S)</td><td>schließt die geöffnete Wissensbasis</td></tr>
<tr><td><b>Compilieren</b> (Strg+C)</td><td>schreibt die Laufdatei (<code>.WBB</code>) neben die geöffnete Quelldatei: aus <code>test.wbp</code> wird <code>test.WBB</code>. Die alte Laufdatei wird erst ersetzt, wenn die neue vollständig ist; „Abbruch“ im Vorgangsfenster hinterlässt keine Laufdatei</td></tr>
<tr><td><b>Beenden</b> (Strg+B)</td><td>beendet das Programm (nur bei geschlossener Wissensbasis)</td></tr>
<tr><td><b>Info</b> (Strg+I)</td><td>zeigt Programmname und Version</td></tr>
<tr><td><b>Bearbeiten</b> (Strg+E)</td><td>öffnet den Zeileneditor</td></tr>
<tr><td><b>Starten</b> (Strg+T)</td><td>führt die geöffnete Wissensbasis aus; „Abbruch“ im Vorgangsfenster beendet den Lauf nach Rückfrage</td></tr>
<tr><td><b>Hilfe</b> (F1)</td><td>öffnet dieses Dokument</td></tr>
</table>

<h2>Das Dialogfenster „Datenbasis“</h2>
<p>Das Dialogfenster zur Ablaufverfolgung öffnet sich, wenn der Lauf den
Haltepunkt erreicht, nach einem Fehler oder Abbruch, wenn der Lauf fragt
„Dialogfenster anzeigen ?“, und im Programmiermodul über den Knopf
„Datenbasis“ (Strg+I) einer Bildschirmmaske. Es zeigt drei beobachtete
Variablen: ihre Namen sind der Text der Zwischenablage und die Ablagen 2 und 3
des Editors, gelesen beim Öffnen des Fensters.</p>
<table cellpadding="3">
<tr><td>„Umschalten“</td><td>wechselt zwischen den letzten 20 Speicherungen und dem ganzen Variablenstapel</td></tr>
<tr><td>„Haltepunkt löschen“</td><td>löscht den Haltepunkt; der Lauf hält dort nicht mehr an</td></tr>
<tr><td>„Zurück zum Programm“</td><td>schließt das Fenster; der Lauf geht weiter</td></tr>
<tr><td>Pfeil auf/ab, Bild auf/ab</td><td>blättern; auch Mausrad, Bildlaufleiste und Klick auf eine Zeile</td></tr>
</table>

<h2>Der Zeileneditor</h2>
<p>Der Editor zeigt die aktuelle Zeile im grauen Eingabefeld, darüber und
darunter je sieben Nachbarzeilen. Die Schreibmarke steht vor dem ersten
Zeichen der Zeile, der Text ist nicht ausgewählt: Was Sie tippen, wird
eingefügt. Eine neue Zeile enthält ein „K“; löschen Sie es mit Entf, bevor Sie
Ihre Zeile tippen. Jede geänderte Zeile wird beim Verlassen geprüft und in
ihre feste Spaltenform gebracht; eine fehlerhafte Zeile meldet „Ihre
Programmzeile ist Fehlerhaft“ und bleibt stehen, bis sie korrigiert oder mit
„Abbruch“ verworfen wird.</p>
<table cellpadding="3">
<tr><td>Pfeil auf/ab, Bild auf/ab</td><td>eine bzw. zehn Zeilen weiter; auch Mausrad, Bildlaufleiste und Klick auf eine Zeile</td></tr>
<tr><td>Eingabetaste, „Einfügen“</td><td>prüft die Zeile und fügt dahinter eine Kommentarzeile „K“ ein, die zur aktuellen Zeile wird</td></tr>
<tr><td>Pfeilknöpfe unten rechts</td><td>„Erste Zeile“, „Letzte Zeile“; <span style="white-space:nowrap">„Vorheriger Abschnitt (P-Zeile)“</span> und <span style="white-space:nowrap">„Nächster Abschnitt (P-Zeile)“</span> springen zur vorigen bzw. nächsten Zeile, die mit P beginnt</td></tr>
<tr><td>mittlere Maustaste</td><td>Mausrad wechselt zwischen Zeilen und Abschnitten</td></tr>
<tr><td>„Suchen“, „Weitersuchen“</td><td>sucht ab der aktuellen Zeile abwärts, ohne Unterschied von Groß- und Kleinschreibung</td></tr>
<tr><td>„Markierungszeichen“</td><td>zeigt Leerzeichen in Texten als $, damit eine gespeicherte Zeile wieder geprüft werden kann</td></tr>
<tr><td>Sonderzeichen, „In Ablage“, „Aus Ablage“</td><td>„In Ablage“ legt die Auswahl in eine der Ablagen 1 bis 3; „Aus Ablage“ und die Sonderzeichen setzen deren Inhalt bzw. ein Zeichen an die Stelle der Auswahl (1 ist die Zwischenablage)</td></tr>
<tr><td>F1, „Hilfe zu Befehlen“</td><td>Hilfe zum Befehlsbuchstaben der Zeile</td></tr>
<tr><td>„Hilfe (Allgemein)“</td><td>öffnet dieses Dokument</td></tr>
<tr><td>„Starten“, „Starten/Haltep.“</td><td>schließt den Editor und startet die Wissensbasis (mit Haltepunkt auf der aktuellen Zeile: Regel-, Aufgaben- und Blockzeilen); danach öffnet sich der Editor wieder</td></tr>
<tr><td>„Schließen“, „Abbruch“</td><td>schließt den Editor; „Abbruch“ verwirft die Änderung der aktuellen Zeile</td></tr>
</table>

<h3>Blockbefehle</h3>
<table cellpadding="3">
<tr><td>„Von“, „Bis“</td><td>markieren die erste und die letzte Zeile eines Blockes; markierte Zeilen sind rot</td></tr>
<tr><td>„Aus“</td><td>hebt die Markierung auf</td></tr>
<tr><td>„Kopieren“, „Verschieben“</td><td>setzen den Block hinter die aktuelle Zeile</td></tr>
<tr><td>„Löschen“</td><td>entfernt den Block</td></tr>
<tr><td>„Drucken“</td><td>druckt den Block (63 Zeilen je Seite); „Abbruch“ im Vorgangsfenster druckt nichts</td></tr>
<tr><td>„Übertragen“</td><td>schreibt den markierten Block in eine neue Wissensbasis; ohne Block fügt es alle Zeilen einer anderen Wissensbasis hinter der aktuellen Zeile ein</td></tr>
</table>

<h2>Die wichtigsten Zeilen</h2>
<table cellpadding="3">
<tr><td><b>Z</b> NAME</td><td>das Ziel der Wissensbasis</td></tr>
<tr><td><b>F</b> NAME (99) . wert</td><td>eine Tatsache</td></tr>
<tr><td><b>R</b> NAME . wert</td><td>eine Regel: schließt den Wert, wenn ihre Bedingungen gelten</td></tr>
<tr><td><b>U</b> NAME (gg) . wert</td><td>Und-Bedingung mit dem Gewicht gg (00 bis 99)</td></tr>
<tr><td><b>O</b> NAME (gg) . wert</td><td>Oder-Bedingung: Alternative zur Bedingung davor</td></tr>
<tr><td><b>N</b> NAME . wert</td><td>Bildschirmaufgabe: die folgenden T-Zeilen werden gezeigt, sobald eine Regel diesen Wert schließt</td></tr>
<tr><td><b>T</b> text</td><td>eine Zeile der Bildschirmmaske; ]+NAME&nbsp;&nbsp;] ist ein Eingabefeld</td></tr>
<tr><td><b>K</b> text</td><td>Kommentar; die letzte Zeile einer Wissensbasis ist immer ein Kommentar</td></tr>
</table>

<h2>Das Beispiel</h2>
<p>Neben den Programmen liegt die Wissensbasis <code>HAUSTIER.WBP</code>
(„Welches Haustier passt zu Ihnen?“); der erste Dialog „Öffnen“ zeigt sie.
Öffnen Sie sie im Programmiermodul und starten Sie sie: Nach drei Fragen zeigt
Orvek die passenden Haustiere mit ihrer Sicherheit.</p>
)";

}  // namespace

// Takes exactly one argument, the target path, and returns 0 on success, 1 when the PDF is not
// written and 2 on a wrong call, which matches the statuses orvek_lauf uses for the same cases.
int main(int argc, char** argv) {
  // Runs first, before any argument is checked, just as orvek_lauf's main does.
  orvek::plattform::Dateigrenze_abfangen();
  // No argument, or more than one, prints the usage line and returns before any Qt object exists,
  // so nothing is written.
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: %s ziel.pdf\n", argv[0]);
    return 2;
  }
  // Without a platform given by the caller, the offscreen plugin is chosen so the tool also runs
  // without a display, for example in a build step. A value the caller has set, such as xcb, is
  // kept. This must happen before the QGuiApplication below is constructed, because Qt picks its
  // platform plugin in that constructor.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Created before Pdf_schreiben is called and kept alive until main returns, so the GUI side of
  // Qt is available while the document is written.
  QGuiApplication app(argc, argv);
  // argv holds the path in the local 8-bit encoding, so fromLocal8Bit keeps non-ASCII folder names
  // intact. The error message below prints argv[1] itself, unconverted.
  const QString ziel = QString::fromLocal8Bit(argv[1]);
  // Passes the target path, the literal "liesmich" and the decoded HTML to Pdf_schreiben. A false
  // result means the file was not written, which is reported with status 1.
  if (!Pdf_schreiben(ziel, QStringLiteral("liesmich"), QString::fromUtf8(Inhalt))) {
    std::fprintf(stderr, "%s: nicht geschrieben\n", argv[1]);
    return 1;
  }
  // Reached only when Pdf_schreiben reported success.
  return 0;
}
