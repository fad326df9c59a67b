// Writes the editor's help documents, one per group of command letters
// ("Regeln.pdf", "Aufgaben.pdf", ...), into a folder.
//   hilfen_erzeugen zielordner
#include <QGuiApplication>
#include <QRegularExpression>
#include <cstdio>

#include "pdf_dokument.h"
#include "platform/dateigrenze.h"

namespace {

// Shared style: source lines in a fixed-pitch font.
const char* const Stil = R"(
<style>
h1 { font-size: 17pt; }
h2 { font-size: 12.5pt; margin-top: 14px; }
pre, code { font-family: 'Liberation Mono'; }
pre { background-color: #eeeeee; }
td { vertical-align: top; }
</style>
)";

// One help document. main writes it to the file name plus ".pdf", titled with titel, and Schreiben
// renders the UTF-8 HTML body after the shared style block.
struct Dokument {
  const char* name;   // file name without ".pdf"
  const char* titel;  // PDF title
  const char* inhalt; // HTML, UTF-8
};

// main writes the documents in the order they are listed here. Each body is a raw string, so the
// blanks and line breaks inside its pre blocks reach the renderer unchanged.
const Dokument Dokumente[] = {
    {"Regeln", "Regeln, Und- und Oder-Bedingungen (R, U, O)", R"(
<h1>Regeln: R, U und O</h1>
<p>Eine Regel schließt einen Wert für ein Objekt. Ihre Bedingungen folgen
direkt auf die R-Zeile: eine <b>U</b>-Zeile beginnt eine Gruppe, jede direkt
folgende <b>O</b>-Zeile gehört als Alternative zu dieser Gruppe. Die Gruppen
gelten zusammen (und), die Mitglieder einer Gruppe wahlweise (oder).</p>

<h2>Schreibweise</h2>
<table cellpadding="3">
<tr><td><code>R NAME . wert</code></td><td>die Regel schließt für NAME den Text <i>wert</i></td></tr>
<tr><td><code>R NAME = +VARIABLE</code></td><td>die Regel schließt den Wert, den die Variable +VARIABLE hat</td></tr>
<tr><td><code>U NAME (gg) op wert</code></td><td>Und-Bedingung mit dem Gewicht gg (00 bis 99)</td></tr>
<tr><td><code>O NAME (gg) op wert</code></td><td>Oder-Bedingung: Alternative zur Bedingung davor</td></tr>
</table>
<p>Operatoren für Textbedingungen: <code>.</code> gleich dem Text,
<code>|</code> ungleich dem Text, <code>=</code> gleich dem Wert der Variablen,
deren Name folgt, <code>#</code> ungleich diesem Wert.<br>
Zahlenbedingungen (Name in eckigen Klammern): <code>=</code> gleich,
<code>«</code> kleiner oder gleich, <code>&lt;</code> kleiner, <code>»</code>
größer oder gleich, <code>&gt;</code> größer; rechts steht eine Zahl in runden
Klammern oder ein Name in eckigen Klammern.<br>
Ein Leerzeichen innerhalb eines Textes wird als <code>$</code> geschrieben.</p>

<h2>Sicherheit</h2>
<p>Eine erfüllte Bedingung trägt ihr Gewicht mal die Sicherheit ihres Wertes
bei (99 zählt als 100); eine Gruppe trägt den größten Beitrag ihrer erfüllten
Mitglieder bei, und die Summe über alle Gruppen ist die Sicherheit des
geschlossenen Wertes. Hat eine Bedingung noch keinen Wert, wird ihr Objekt
zum Unterziel und zuerst hergeleitet (oder erfragt).</p>

<h2>Beispiel</h2>
<pre>
R HAUSTIER . Hund
U +GARTEN (40) . ja
O +GARTEN (40) . Ja
U +LAUFEN (39) . ja
U [ALTER] (20) » (18)
R FARBE = +LIEBLINGSFARBE
</pre>
<p>Der Hund gilt, wenn ein Garten da ist (ja oder Ja) und lange Spaziergänge
gewünscht sind und das Alter mindestens 18 ist.</p>
)"},

    {"Aufgaben", "Aufgaben und Blöcke (B, =)", R"(
<h1>Aufgaben: B und Blockköpfe</h1>
<p>Eine Aufgabenzeile hängt Arbeit an einen Wert: schließt eine Regel für das
Objekt einen Wert, für den der Test der Aufgabenzeile gilt, wird die Aufgabe
ausgeführt. Die Aufgabe <b>B</b> führt die Blöcke aus, die ihr folgen; jeder
Block beginnt mit einem Kopf.</p>

<h2>Schreibweise</h2>
<table cellpadding="3">
<tr><td><code>B NAME . wert</code></td><td>wenn NAME den Text <i>wert</i> erhält</td></tr>
<tr><td><code>B NAME | wert</code></td><td>wenn NAME einen anderen Wert erhält</td></tr>
<tr><td><code>B NAME = +VAR</code></td><td>wenn NAME den Wert der Variablen +VAR erhält</td></tr>
<tr><td><code>B NAME # +VAR</code></td><td>wenn NAME einen anderen Wert als +VAR erhält</td></tr>
</table>
<p>Dieselben vier Tests gelten für alle Aufgabenbuchstaben (B, «, V, H, C, N,
», X).</p>

<h2>Blockköpfe</h2>
<table cellpadding="3">
<tr><td><code>= (V)</code></td><td>Variablenbefehle (J-Zeilen)</td></tr>
<tr><td><code>= (H)</code></td><td>Formelzeilen (M-Zeilen)</td></tr>
<tr><td><code>= (N)</code></td><td>Bildschirmmaske (T- und G-Zeilen)</td></tr>
<tr><td><code>= (C)</code></td><td>Druckausgabe (T- und G-Zeilen)</td></tr>
<tr><td><code>= («)</code></td><td>andere Wissensbasis lesen (W-Zeilen)</td></tr>
<tr><td><code>= (»)</code></td><td>andere Wissensbasis schreiben (W-Zeilen)</td></tr>
</table>
<p>Die Blöcke laufen in der Reihenfolge, in der sie stehen. Ein Blockkopf
eignet sich als Haltepunkt (Editor: „Starten/Haltep.“).</p>

<h2>Beispiel</h2>
<pre>
B ERGEBNIS . fertig
= (V)
J +TEXT . Auswertung
= (N)
T Ergebnis
T   [+TEXT                      [
</pre>
)"},

    {"WB_lesen", "Andere Wissensbasen lesen («, W)", R"(
<h1>Andere Wissensbasen lesen: « und W</h1>
<p>Die Aufgabe <b>«</b> (oder ein Block <code>= («)</code>) führt die
folgenden <b>W</b>-Zeilen aus. Jede W-Zeile öffnet eine andere Wissensbasis,
liest daraus und schließt sie wieder.</p>

<h2>Schreibweise</h2>
<pre>« NAME . wert
W +DATEI (code) (art)</pre>
<p>+DATEI ist eine Variable mit dem Dateinamen; seine letzten vier Zeichen
werden durch <code>.WBP</code> (art 1, Quelldatei) oder <code>.WBB</code>
(art 2, Laufdatei) ersetzt. Code und Art sind Zahlen in runden Klammern oder
Zahlenvariablen in eckigen Klammern.</p>

<h2>Codes</h2>
<table cellpadding="3">
<tr><td>2000</td><td>Zeile [+WBNR] lesen, Text nach <code>++WB_LESEN</code></td></tr>
<tr><td>2010</td><td>[+WBNR] := Anzahl der Zeilen</td></tr>
<tr><td>2020</td><td>[+WBNR] := Anzahl der Zeilen + 1</td></tr>
<tr><td>2030</td><td>ab Zeile [+WBNR] die erste Zeile suchen, die den Text aus <code>++WB_LESEN</code> enthält; [+WBNR] := ihre Nummer</td></tr>
<tr><td>2040</td><td>ab Zeile [+WBNR] alle Zeilen mit diesem Text zählen: Anzahl in [+WB_SUCH], Nummern in [+WB_SUCH{1}], [+WB_SUCH{2}], ...</td></tr>
<tr><td>2050</td><td>die gespeicherte Textvariable zurücklesen, deren Name in <code>++WB_LESEN</code> steht</td></tr>
</table>
<p>Zeilennummern zählen ab 1. Die Zahlenvariable [+WBNR] muss vor jeder
W-Zeile bestehen.</p>

<h2>Beispiel</h2>
<pre>
B KUNDE . gesucht
= (V)
J +DATEI . kunden.wbp
J [+WBNR] . (1)
= («)
W +DATEI (2010) (1)
</pre>
<p>Die B-Aufgabe setzt im Block <code>= (V)</code> den Dateinamen und
[+WBNR]; der Block <code>= («)</code> schreibt dann die Zahl der Zeilen
von kunden.WBP nach [+WBNR].</p>
)"},

    {"Variablen", "Variablenbefehle (V, J)", R"(
<h1>Variablenbefehle: V und J</h1>
<p>Die Aufgabe <b>V</b> (oder ein Block <code>= (V)</code>) führt die
folgenden <b>J</b>-Zeilen von oben nach unten aus. Eine J-Zeile hat ein
Ziel A, eine Operation (ein Zeichen) und einen Operanden B:</p>
<pre>J A op B</pre>
<p>Das Ziel ist immer eine Variable: <code>[+ZAHL]</code> (Zahl),
<code>+TEXT</code> (Text bis 30 Zeichen) oder <code>++LANG</code> (langer
Text). Ein Leerzeichen in einem Text wird als <code>$</code> geschrieben.</p>

<h2>Zuweisen</h2>
<table cellpadding="3">
<tr><td><code>.</code></td><td>Text oder Zahl zuweisen: <code>J +NAME . Erika</code>, <code>J [+N] . (12.5)</code></td></tr>
<tr><td><code>=</code></td><td>Wert einer Variablen zuweisen, mit Umwandlung Zahl/Text</td></tr>
<tr><td><code>&gt;</code> <code>&lt;</code></td><td>indirekt speichern bzw. laden (B enthält den Namen)</td></tr>
<tr><td><code>Ü</code></td><td>Platzhalter [NAME[ im Text von B füllen</td></tr>
<tr><td><code>P</code></td><td>Formeltext aus B berechnen (beginnt mit „=“)</td></tr>
<tr><td><code>C</code></td><td>Sicherheit von A setzen</td></tr>
</table>

<h2>Texte</h2>
<table cellpadding="3">
<tr><td><code>+</code> <code>-</code></td><td>Variable bzw. Text anhängen</td></tr>
<tr><td><code>K</code> <code>G</code></td><td>klein- bzw. großschreiben</td></tr>
<tr><td><code>L</code></td><td>Länge (Ziel ist eine Zahl)</td></tr>
<tr><td><code>S</code></td><td>Teil eines Textes</td></tr>
<tr><td><code>A</code> <code>B</code></td><td>Ähnlichkeit bzw. Enthaltensein zweier Texte</td></tr>
<tr><td><code>D</code> <code>Z</code></td><td>Datum bzw. Uhrzeit umwandeln</td></tr>
</table>

<h2>Dateien, Programme, Dialoge</h2>
<table cellpadding="3">
<tr><td><code>V</code> <code>J</code></td><td>Teil eines Dateinamens; prüfen, ob eine Datei besteht</td></tr>
<tr><td><code>O</code> <code>U</code> <code>Ö</code> <code>/</code></td><td>Datei kopieren, umbenennen, löschen; Dateien nach Maske löschen</td></tr>
<tr><td><code>1</code> <code>2</code></td><td>Textdatei speichern bzw. laden</td></tr>
<tr><td><code>W</code> <code>F</code></td><td>Dialog „Öffnen“ bzw. „Speichern“</td></tr>
<tr><td><code>X</code> <code>H</code> <code>I</code></td><td>Programm starten; Dokument öffnen</td></tr>
<tr><td><code>M</code></td><td>Meldungsfenster</td></tr>
<tr><td><code>»</code> <code>«</code></td><td>Text in die bzw. aus der Zwischenablage</td></tr>
<tr><td><code>R</code></td><td>Drucker einrichten</td></tr>
<tr><td><code>$</code></td><td>E-Mail aus den Variablen ++ORVEK_E_MAIL_ADRESSE, ..._BETREFF, ..._CC, ..._BCC, ..._TEXT</td></tr>
<tr><td><code>Ä</code></td><td>SQL-Anweisung an eine Datenbankdatei</td></tr>
<tr><td><code>Q</code> <code>E</code> <code>N</code></td><td>Zielwerte auflisten; Lauf beenden; Lauf beenden und neu starten</td></tr>
</table>

<h2>Beispiel</h2>
<pre>
V BERATUNG . begonnen
J +ANREDE . Sehr$geehrte$Kundin
J +GRUSS = +ANREDE
J +GRUSS - ,
J [+ANZAHL] . (3)
</pre>
)"},

    {"Rechnen", "Rechnen (H, M)", R"(
<h1>Rechnen: H und M</h1>
<p>Die Aufgabe <b>H</b> (oder ein Block <code>= (H)</code>) führt die
folgenden Formelzeilen <b>M</b> aus. Eine M-Zeile rechnet einen Schritt
zwischen zwei Zahlen und wendet höchstens eine Funktion auf das Ergebnis an;
das Ergebnis wird in einer Zahlenvariablen gespeichert.</p>

<h2>Schreibweise</h2>
<pre>M [ZIEL] = ( operand1 op operand2 )
M [ZIEL] = FUNKTION ( operand1 op operand2 )</pre>
<p>Operanden sind Zahlen in runden Klammern, z. B. <code>(2.5)</code>, oder
Zahlenvariablen in eckigen Klammern, z. B. <code>[+PREIS]</code>. Operatoren:
<code>+ - * /</code>. Die äußeren Klammern um die Rechnung sind Pflicht,
sobald eine Zahl darin steht.</p>

<h2>Funktionen</h2>
<table cellpadding="2">
<tr><td>INT, ABS, FRAC</td><td>ganzzahliger Teil, Betrag, Nachkommateil</td></tr>
<tr><td>SQR, LOG</td><td>Quadratwurzel, natürlicher Logarithmus</td></tr>
<tr><td>RND</td><td>auf eine ganze Zahl runden (genaue Hälften zur Null hin)</td></tr>
<tr><td>SIN, COS, TAN, ASIN, ACOS, ATAN</td><td>Winkelfunktionen in Grad</td></tr>
<tr><td>DATU, ZEIT</td><td>heutiges Datum (jjjjmm.tt), Uhrzeit (hhmm.ss)</td></tr>
<tr><td>DABE, DADI</td><td>Datum plus/minus Tage; Abstand zweier Daten in Tagen</td></tr>
<tr><td>UWLE</td><td>Ergebnis plus die Sicherheit der auslösenden Regel</td></tr>
<tr><td>ZUFA, VERS, MODU</td><td>Zufallszahl in [0, 1), Programmversion, Modulart + 0,1</td></tr>
</table>

<h2>Beispiel</h2>
<pre>
H BESTELLUNG . aufgegeben
M [+NETTO] = ( [+PREIS] * [+MENGE] )
M [+BRUTTO] = ( [+NETTO] * (1.19) )
M [+GERUNDET] = RND ( [+BRUTTO] + (0) )
M [+HEUTE] = DATU ( (0) + (0) )
</pre>
)"},

    {"Texte_d", "Drucken (C)", R"(
<h1>Drucken: C</h1>
<p>Die Aufgabe <b>C</b> (oder ein Block <code>= (C)</code>) sammelt die
folgenden T- und G-Zeilen im Druckpuffer. Variablen werden dabei in die
Texte eingesetzt. Der Puffer bleibt über die Aufgabe hinaus erhalten; erst
eine Zeile <code>&lt;DRUCKEN&gt;</code> schickt das Gesammelte als einen
Druckauftrag an den Drucker (63 Zeilen je Seite, Schrift mit fester
Zeichenbreite).</p>

<h2>Schreibweise</h2>
<table cellpadding="3">
<tr><td><code>C NAME . wert</code></td><td>die Druckaufgabe</td></tr>
<tr><td><code>T text</code></td><td>eine Druckzeile; <code>[NAME[</code> setzt den Wert der Variablen ein (so breit wie der Platzhalter)</td></tr>
<tr><td><code>T &lt;NEUE_SEITE&gt;</code></td><td>beginnt eine neue Seite</td></tr>
<tr><td><code>T &lt;&lt;++TEXT</code></td><td>druckt eine Textvariable Zeile für Zeile</td></tr>
<tr><td><code>T &lt;DRUCKEN&gt;</code></td><td>druckt den Puffer und leert ihn</td></tr>
<tr><td><code>G +BILD (x.y) (b.h)</code></td><td>ein Bild: Lage und Größe in Millimetern, waagrecht vor dem Punkt, senkrecht dahinter</td></tr>
</table>

<h2>Beispiel</h2>
<pre>
C ANGEBOT . erstellt
T Angebot für [+KUNDE                  [
T
T Preis: [+PREIS            [
G +LOGO (150.010) (040.020)
T &lt;DRUCKEN&gt;
</pre>
<p>Das Bild steht 15 cm vom linken und 1 cm vom oberen Rand, 4 cm breit und
2 cm hoch.</p>
)"},

    {"Texte_n", "Bildschirmmasken (N, T)", R"(
<h1>Bildschirmmasken: N und T</h1>
<p>Die Aufgabe <b>N</b> (oder ein Block <code>= (N)</code>) zeigt die
folgenden <b>T</b>-Zeilen im Dialogfenster. Die erste T-Zeile einer Seite ist
der Fenstertitel, bis zu 25 weitere Zeilen bilden die Seite; weitere T-Zeilen
ergeben die nächste Seite. Eine T-Zeile wird von Spalte 3 an genau so
übernommen, wie sie geschrieben ist.</p>

<h2>Felder</h2>
<p>Ein Feld ist ein Variablenname zwischen zwei gleichen Feldmarken; die
Leerzeichen nach dem Namen bestimmen die Breite. Mehrzeilige Felder setzen
die Marken in den Zeilen darunter an dieselben Spalten.</p>
<table cellpadding="3">
<tr><td><code>]+NAME     ]</code></td><td>Eingabefeld</td></tr>
<tr><td><code>[+NAME     [</code></td><td>Anzeigefeld</td></tr>
<tr><td><code>«++TEXT    «</code></td><td>mehrzeiliges Eingabefeld</td></tr>
<tr><td><code>»++TEXT    »</code></td><td>mehrzeiliges Anzeigefeld</td></tr>
<tr><td><code>&lt;+KNOPF    &lt;</code></td><td>Schaltfläche</td></tr>
<tr><td><code>&gt;+HAKEN    &gt;</code></td><td>Ankreuzfeld</td></tr>
<tr><td><code>|+LISTE{1}  |</code></td><td>Auswahlliste</td></tr>
</table>
<p>Mit „Weiter“ werden die Eingaben in die Variablen geschrieben und der Lauf
geht weiter.</p>

<h2>Beispiel</h2>
<pre>
N FRAGEN . gestellt
T Haustierberatung
T
T   Haben Sie einen Garten?          ]+GARTEN      ]
T   Gehen Sie gern spazieren?        ]+LAUFEN      ]
</pre>
)"},

    {"WB_schreiben", "Andere Wissensbasen schreiben (», W)", R"(
<h1>Andere Wissensbasen schreiben: » und W</h1>
<p>Die Aufgabe <b>»</b> (oder ein Block <code>= (»)</code>) führt die
folgenden <b>W</b>-Zeilen aus; sie ändern andere Wissensbasen an Ort und
Stelle.</p>

<h2>Schreibweise</h2>
<pre>» NAME . wert
W +DATEI (code) (art)</pre>
<p>+DATEI enthält den Dateinamen (Endung wird <code>.WBP</code> bei art 1,
<code>.WBB</code> bei art 2); [+WBNR] ist die Zeilennummer ab 1.</p>

<h2>Codes</h2>
<table cellpadding="3">
<tr><td>1000</td><td>Datei anlegen (eine bestehende wird geleert) mit einer Kommentarzeile; [+WBNR] muss 1 sein</td></tr>
<tr><td>1010</td><td>Kommentarzeile vor Zeile [+WBNR] einfügen</td></tr>
<tr><td>1015</td><td>die Textvariable, deren Name in <code>++WB_SCHREIBEN</code> steht, als J-Zeilen anhängen</td></tr>
<tr><td>1050</td><td>diese Textvariable ersetzen (anhängen, wenn sie fehlt)</td></tr>
<tr><td>1020</td><td>Zeile [+WBNR] durch die Zeile aus <code>++WB_SCHREIBEN</code> ersetzen (sie wird wie im Editor geprüft)</td></tr>
<tr><td>1025</td><td>diese geprüfte Zeile anhängen</td></tr>
<tr><td>1030</td><td>Zeile [+WBNR] löschen</td></tr>
</table>

<h2>Beispiel</h2>
<pre>
» KUNDE . erfasst
W +DATEI (1025) (1)
</pre>
<p>Vorher (z. B. in einem Block <code>= (V)</code>):
<code>J ++WB_SCHREIBEN . F$KUNDE$(99)$.$neu</code> — die Zeile wird im
Quelltext mit <code>$</code> für Leerzeichen angegeben.</p>
)"},

    {"Rueck", "Rücksprung (X, Y)", R"(
<h1>Rücksprung: X und Y</h1>
<p>Die Aufgabe <b>X</b> springt in der Herleitung zurück: auf die X-Zeile
folgt genau eine <b>Y</b>-Zeile mit dem Objekt, zu dem zurückgesprungen wird.
Dessen neuester von einer Regel geschlossener Wert und alles, was danach
gespeichert wurde, wird verworfen; die Herleitung beginnt wieder beim Ziel
und fragt ab diesem Objekt erneut.</p>

<h2>Schreibweise</h2>
<table cellpadding="3">
<tr><td><code>X NAME . wert</code></td><td>die Rücksprungaufgabe (Tests wie bei allen Aufgaben)</td></tr>
<tr><td><code>Y OBJEKT</code></td><td>das Sprungziel; eine Textvariable (Name mit <code>+</code>) kann den Namen des Sprungziels enthalten</td></tr>
</table>
<p>Das Sprungziel muss von einer Regel geschlossen worden sein. Sonst meldet
der Lauf „Der Rücksprung auf diese Datenbasisposition ist unzulässig“, bei
einem fehlenden Ziel „Sprungvariable ist nicht vorhanden“.</p>

<h2>Beispiel</h2>
<pre>
R KORREKTUR . ja
U +NOCHMAL (99) . ja
X KORREKTUR . ja
Y FRAGEN
</pre>
)"},

    {"Ziel", "Das Ziel (Z)", R"(
<h1>Das Ziel: Z</h1>
<p>Die Zeile <b>Z</b> nennt das Objekt, dessen Werte die Wissensbasis
herleitet. Der Lauf sucht rückwärts: er prüft die Regeln, die einen Wert für
das Ziel schließen, und macht jede Bedingung ohne Wert zum Unterziel.</p>

<h2>Schreibweise</h2>
<pre>Z NAME</pre>
<p>Ein Name hat höchstens 30 Zeichen ohne Leerzeichen. Das Ziel darf nur in
Z-, R-, C-, N-, T- und K-Zeilen vorkommen, also in keiner Bedingung,
Tatsache oder Variablenzeile; bei mehreren Z-Zeilen gilt die letzte.</p>

<h2>Am Ende</h2>
<p>Für jeden gefundenen Wert des Ziels laufen nur seine Druck- und
Bildschirmaufgaben (C und N); hat er keine, zeigt das Dialogfenster den Wert
mit seiner Sicherheit. Ohne Wert meldet es, dass keine Lösung gefunden
wurde.</p>

<h2>Beispiel</h2>
<pre>
Z HAUSTIER
R HAUSTIER . Katze
U +ZUHAUSE (60) . nein
</pre>
)"},

    {"Fakten", "Tatsachen (F)", R"(
<h1>Tatsachen: F</h1>
<p>Eine Zeile <b>F</b> gibt einem Objekt zu Beginn des Laufs einen Wert mit
der Sicherheit 99. Tatsachen lösen keine Aufgaben aus.</p>

<h2>Schreibweise</h2>
<table cellpadding="3">
<tr><td><code>F NAME (99) . wert</code></td><td>Texttatsache; ein Leerzeichen im Text als <code>$</code></td></tr>
<tr><td><code>F [ZAHL] (99) . (12.5)</code></td><td>Zahlentatsache; der Dezimalpunkt ist „.“</td></tr>
</table>
<p>Die Zahl in der Klammer nach dem Namen wird immer als (99) gespeichert.
Ein Text hat höchstens 30 Zeichen.</p>

<h2>Beispiel</h2>
<pre>
F BERATUNG (99) . begonnen
F FARBE (99) . rot$und$blau
F [MINDESTALTER] (99) . (18)
</pre>
<p>Im Editor zeigt „Markierungszeichen“ die Leerzeichen des Textes als
<code>$</code>, damit die Zeile nach einer Änderung wieder geprüft werden
kann.</p>
)"},

    {"Kommentare", "Kommentare (K)", R"(
<h1>Kommentare: K</h1>
<p>Eine Zeile <b>K</b> ist ein Kommentar: sie wird beim Lauf übergangen. Der
Text ab Spalte 3 bleibt so, wie er geschrieben ist (bis Spalte 82).</p>

<h2>Schreibweise</h2>
<pre>K beliebiger Text</pre>

<h2>Hinweise</h2>
<ul>
<li>Eine neue Wissensbasis besteht aus einer leeren Kommentarzeile.</li>
<li>„Einfügen“ oder die Eingabetaste im Editor fügt hinter der aktuellen
Zeile eine leere Kommentarzeile ein.</li>
<li>Die letzte Zeile einer Wissensbasis ist immer ein Kommentar.</li>
</ul>

<h2>Beispiel</h2>
<pre>
K Beispiel-Wissensbasis: Welches Haustier passt zu Ihnen?
K Die Regeln für das Ziel folgen.
</pre>
)"},

    {"Media", "Bilder, Video und Ton (G)", R"(
<h1>Bilder, Video und Ton: G</h1>
<p>Eine Zeile <b>G</b> zwischen den T-Zeilen einer Bildschirmmaske zeigt ein
Bild (BMP, JPEG) im Dialogfenster oder spielt ein Video oder einen Ton (AVI,
MPG, WAV). In einer Druckaufgabe (C) druckt sie ein Bild.</p>

<h2>Schreibweise</h2>
<pre>G +DATEI (lage) (groesse)</pre>
<p>+DATEI ist eine Variable mit dem Dateinamen (für lange Pfade eine
<code>++</code>-Variable). Lage und Größe sind Zahlen in runden Klammern oder
Zahlenvariablen in eckigen Klammern: der Teil vor dem Punkt ist waagrecht,
die drei Nachkommastellen senkrecht, auf dem Bildschirm in Bildpunkten, beim
Druck in Millimetern.</p>

<h2>Beispiel</h2>
<pre>
N TIER . Katze
T Ihre Empfehlung
T   Eine Katze passt zu Ihnen.
G +KATZENBILD (300.040) (200.150)
</pre>
<p>Das Bild steht 300 Punkte vom linken und 40 vom oberen Rand, 200 breit und
150 hoch.</p>
)"},

    {"Projekt", "Abschnitte (P)", R"(
<h1>Abschnitte: P</h1>
<p>Eine Zeile <b>P</b> gliedert die Wissensbasis in Abschnitte. Sie wird beim
Lauf übergangen; ihr Text ab Spalte 3 bleibt, wie er geschrieben ist.</p>

<h2>Schreibweise</h2>
<pre>P Name des Abschnitts</pre>

<h2>Im Editor</h2>
<ul>
<li>Die Pfeilknöpfe unter „Abbruch“ springen zum vorigen bzw. nächsten
Abschnitt, die äußeren an den Anfang bzw. das Ende der Datei.</li>
<li>Die mittlere Maustaste schaltet das Mausrad zwischen „eine Zeile“ und
„ein Abschnitt“ um.</li>
</ul>

<h2>Beispiel</h2>
<pre>
P Fragen an den Kunden
N FRAGEN . gestellt
T Ihre Angaben
P Regeln für das Ziel
R HAUSTIER . Hund
</pre>
)"},
};

// Blanks inside <code> keep their width, as field widths depend on them.
QString Feste_Blanks(QString html) {
  // The static pattern is compiled once and reused on every call. The non-greedy .*? matches each
  // code element on its own instead of spanning from the first opening tag to the last closing
  // one. Without a dot-matches-all option, the dot stops at line breaks, so only code elements
  // that sit on one line are rewritten.
  static const QRegularExpression code(QStringLiteral("<code>(.*?)</code>"));
  QString ergebnis;
  // bis is the offset just past the last copied match; the text between matches is copied from
  // there.
  qsizetype bis = 0;
  for (auto it = code.globalMatch(html); it.hasNext();) {
    const auto treffer = it.next();
    ergebnis += html.mid(bis, treffer.capturedStart() - bis);
    QString innen = treffer.captured(1);
    // HTML collapses runs of blanks, so each blank becomes &nbsp;. The field example ]+NAME     ]
    // then keeps all five blanks, and with them its width.
    innen.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    ergebnis += QStringLiteral("<code>") + innen + QStringLiteral("</code>");
    bis = treffer.capturedEnd();
  }
  // The rest after the last match is appended. With no match the result is the input unchanged.
  return ergebnis + html.mid(bis);
}

bool Schreiben(const QString& ziel, const Dokument& d) {
  // The result is Pdf_schreiben's own success flag. The style block is prefixed to the body only;
  // the title is passed on its own.
  return Pdf_schreiben(ziel, QString::fromUtf8(d.titel),
                       QString::fromUtf8(Stil) + Feste_Blanks(QString::fromUtf8(d.inhalt)));
}

}  // namespace

int main(int argc, char** argv) {
  orvek::plattform::Dateigrenze_abfangen();
  // Exactly one argument, the target folder, is required; anything else prints the usage and exits
  // with 2.
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: %s zielordner\n", argv[0]);
    return 2;
  }
  // The offscreen platform is chosen only when the caller has not set one, so the tool runs
  // without a display. A QGuiApplication must exist before any rendering.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString ordner = QString::fromLocal8Bit(argv[1]);
  // A failed document does not stop the loop: every document is tried, and the exit code is 1 if
  // any of them failed.
  int fehler = 0;
  for (const Dokument& d : Dokumente) {
    // The target is the folder, a slash, the name and ".pdf"; the folder is used as given.
    const QString ziel = ordner + QLatin1Char('/') + QString::fromLatin1(d.name) +
                         QStringLiteral(".pdf");
    if (!Schreiben(ziel, d)) {
      std::fprintf(stderr, "%s: nicht geschrieben\n", qPrintable(ziel));
      fehler = 1;
    }
  }
  // 0 means every document was written.
  return fehler;
}
