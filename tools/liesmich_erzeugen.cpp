// Writes the main window's help document "liesmich.pdf".
//   liesmich_erzeugen ziel.pdf
#include <QGuiApplication>
#include <cstdio>

#include "pdf_dokument.h"
#include "platform/dateigrenze.h"

namespace {

const char* const Inhalt = R"(
<h1>Expertensystem Orvek 16.00</h1>
<p>Orvek ist eine Expertensystem-Shell. Eine Wissensbasis besteht aus Zeilen;
der erste Buchstabe jeder Zeile ist ihr Befehl. Das Programm leitet das Ziel
der Wissensbasis rückwärts über Regeln mit Sicherheitsfaktoren her und stellt
dabei seine Fragen in Bildschirmmasken.</p>

<h2>Die beiden Module</h2>
<p><b>Programmiermodul</b> (<code>orvekpro</code>): legt Quelldateien
(<code>.WBP</code>) an, öffnet, bearbeitet, startet und schließt sie.<br>
<b>Benutzermodul</b> (<code>orvek</code>): startet die Laufdatei
(<code>.WBB</code>), die neben dem Programm unter seinem Namen liegt, oder
fragt nach einer, führt sie aus und endet.</p>

<h2>Das Hauptfenster</h2>
<table cellpadding="3">
<tr><td><b>Neu</b> (Strg+N)</td><td>legt eine neue Wissensbasis mit einer Kommentarzeile an</td></tr>
<tr><td><b>Öffnen</b> (Strg+F)</td><td>öffnet eine Wissensbasis</td></tr>
<tr><td><b>Schließen</b> (Strg+S)</td><td>schließt die geöffnete Wissensbasis</td></tr>
<tr><td><b>Bearbeiten</b> (Strg+E)</td><td>öffnet den Zeileneditor</td></tr>
<tr><td><b>Starten</b> (Strg+T)</td><td>führt die geöffnete Wissensbasis aus; „Abbruch“ im Vorgangsfenster beendet den Lauf nach Rückfrage</td></tr>
<tr><td><b>Info</b> (Strg+I)</td><td>zeigt Programmname und Version</td></tr>
<tr><td><b>Hilfe</b> (F1)</td><td>öffnet dieses Dokument</td></tr>
<tr><td><b>Beenden</b> (Strg+B)</td><td>beendet das Programm (nur bei geschlossener Wissensbasis)</td></tr>
</table>
<p>Das Compilieren zur Laufdatei und das Dialogfenster zur Ablaufverfolgung
sind in dieser Ausgabe noch nicht enthalten; ihre Befehle bleiben gesperrt.</p>

<h2>Der Zeileneditor</h2>
<p>Der Editor zeigt die aktuelle Zeile im grauen Eingabefeld, darüber und
darunter je sieben Nachbarzeilen. Jede geänderte Zeile wird beim Verlassen
geprüft und in ihre feste Spaltenform gebracht; eine fehlerhafte Zeile meldet
„Ihre Programmzeile ist Fehlerhaft“ und bleibt stehen, bis sie korrigiert
oder mit „Abbruch“ verworfen wird.</p>
<table cellpadding="3">
<tr><td>Pfeil auf/ab, Bild auf/ab</td><td>eine bzw. zehn Zeilen weiter; auch Mausrad, Bildlaufleiste und Klick auf eine Zeile</td></tr>
<tr><td>Eingabetaste, „Einfügen“</td><td>fügt hinter der aktuellen Zeile eine Kommentarzeile ein</td></tr>
<tr><td>Pfeilknöpfe</td><td>erste Zeile, voriger/nächster Abschnitt (P-Zeile), letzte Zeile</td></tr>
<tr><td>mittlere Maustaste</td><td>Mausrad wechselt zwischen Zeilen und Abschnitten</td></tr>
<tr><td>„Suchen“, „Weitersuchen“</td><td>sucht ab der aktuellen Zeile, ohne Unterschied von Groß- und Kleinschreibung</td></tr>
<tr><td>„Markierungszeichen“</td><td>zeigt Leerzeichen in Texten als $, damit eine gespeicherte Zeile wieder geprüft werden kann</td></tr>
<tr><td>Sonderzeichen, Ablagen 1 bis 3</td><td>„In Ablage“ legt die Auswahl in eine Ablage; „Aus Ablage“ und die Sonderzeichen setzen deren Inhalt bzw. ein Zeichen an die Stelle der Auswahl (1 ist die Zwischenablage)</td></tr>
<tr><td>F1, „Hilfe zu Befehlen“</td><td>Hilfe zum Befehlsbuchstaben der Zeile</td></tr>
<tr><td>„Starten“, „Starten/Haltep.“</td><td>schließt den Editor und startet die Wissensbasis (mit Haltepunkt auf der aktuellen Zeile); danach öffnet sich der Editor wieder</td></tr>
<tr><td>„Schließen“, „Abbruch“</td><td>schließt den Editor; „Abbruch“ verwirft die Änderung der aktuellen Zeile</td></tr>
</table>
<p>Die Blockbefehle (Von, Bis, Aus, Verschieben, Löschen, Kopieren,
Übertragen, Drucken) sind in dieser Ausgabe noch gesperrt.</p>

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
<p>Im Ordner <code>examples</code> liegt die Wissensbasis
<code>HAUSTIER.WBP</code> („Welches Haustier passt zu Ihnen?“). Öffnen Sie sie
im Programmiermodul und starten Sie sie: Nach drei Fragen zeigt Orvek die
passenden Haustiere mit ihrer Sicherheit.</p>
)";

}  // namespace

int main(int argc, char** argv) {
  orvek::plattform::Dateigrenze_abfangen();
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: %s ziel.pdf\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString ziel = QString::fromLocal8Bit(argv[1]);
  if (!Pdf_schreiben(ziel, QStringLiteral("liesmich"), QString::fromUtf8(Inhalt))) {
    std::fprintf(stderr, "%s: nicht geschrieben\n", argv[1]);
    return 1;
  }
  return 0;
}
