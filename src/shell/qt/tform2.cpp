/*
 * Builds the line editor window and keeps its widgets in step with the Zeileneditor held in
 * logik_. Every user action (a button, the scroll bar, the wheel, the middle button, a click on a
 * line, a navigation key) is wrapped in Befehl. Befehl runs it through Sicher, then either ends
 * the window when the model reports Beendet or redraws every widget from the model with Anzeigen.
 * Typing goes the other way: Feld_bearbeitet works out what changed, limits it and hands the new
 * text to the model, while Auswahl_geaendert reports the cursor and selection. Ausfuehren shows
 * the window and blocks in schleife_ until Befehl sets fertig_. All geometry is given in design
 * units and scaled by mass_.M.
 */
#include "shell/qt/tform2.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <exception>

#include "consultation/bildschirm.h"
#include "platform/qt/qtext.h"
#include "platform/qt/randsymbole.h"
#include "shell/qt/bilder.h"
#include "shell/qt/tform1.h"
#include "shell/qt/tform3.h"

namespace orvek::qt {

namespace {

// Design size of the whole window in unscaled units; setFixedSize passes both through S.
constexpr int Entwurf_Breite = 644, Entwurf_Hoehe = 382;
constexpr int Zeilenbreite = 618;  // the lines and the edit field, up to the scroll bar
// Feld_bearbeitet rejects any edit that would make the text longer than this and longer than it
// was before.
constexpr int Zeichen_Max = 82;    // typed characters in the edit field

// A default QSize is invalid, so the constructor's empty default argument falls through to the
// primary screen's size, and to 800x600 when there is no screen at all.
QSize Bildschirmgroesse(QSize vorgabe) {
  if (vorgabe.isValid()) return vorgabe;
  if (QScreen* s = QGuiApplication::primaryScreen()) return s->size();
  return {800, 600};
}

// Copies the palette, changes one role and sets it back, so the widget's other colour roles keep
// their values.
void Farbe(QWidget* w, QPalette::ColorRole rolle, const QColor& farbe) {
  QPalette p = w->palette();
  p.setColor(rolle, farbe);
  w->setPalette(p);
}

}  // namespace

TForm2::TForm2(QWidget* besitzer, const std::string& programmpfad, QSize bildschirm)
    : QWidget(besitzer), logik_(programmpfad) {
  Ohne_Randsymbole(this);
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Editor"));
  const QSize schirm = Bildschirmgroesse(bildschirm);
  // Editormass_fuer derives the scale M from the screen size; every design coordinate below goes
  // through S with this M.
  mass_ = Editormass_fuer(schirm.width(), schirm.height());
  const int M = mass_.M;
  // S scales one design value by M; lage scales x, y, width and height alike, so a layout change
  // needs only design numbers.
  auto S = [M](int v) { return orvek::Skaliert(v, M); };
  auto lage = [&](QWidget* w, int x, int y, int b, int h) {
    w->setGeometry(S(x), S(y), S(b), S(h));
  };

  setAutoFillBackground(true);
  Farbe(this, QPalette::Window, Qt::white);
  QFont schrift(QStringLiteral("Liberation Sans"));
  schrift.setPixelSize(S(11));
  setFont(schrift);
  setFixedSize(S(Entwurf_Breite), S(Entwurf_Hoehe));
  // The window position is not scaled, unlike everything else.
  move(25, 10);

  QFont zeilenschrift(QStringLiteral("Liberation Mono"));
  zeilenschrift.setStyleHint(QFont::Monospace);
  zeilenschrift.setPixelSize(S(12));
  // Full hinting keeps every character on a whole-pixel column.
  zeilenschrift.setHintingPreference(QFont::PreferFullHinting);

  // ---- the lines and the edit field
  for (int i = 0; i < 2 * Editor_Nachbarn; ++i) {
    auto* l = new QLabel(this);
    // The numbering leaves a gap for the edit field. With Editor_Nachbarn = 7, i = 0..6 become
    // Text1..Text7 and i = 7..13 become Text9..Text15.
    const int nummer = i < Editor_Nachbarn ? i + 1 : i + 2;
    l->setObjectName(QStringLiteral("Text%1").arg(nummer));
    l->setTextFormat(Qt::PlainText);
    l->setFont(zeilenschrift);
    l->setAutoFillBackground(true);
    Farbe(l, QPalette::Window, Qt::white);
    // Upper lines sit at 0, 15, 30 and so on; lower lines start at 120, directly below the edit
    // field at 105 with height 15. With 7 neighbours the upper block ends at 90 + 15 = 105.
    const int y = i < Editor_Nachbarn ? 15 * i : 120 + 15 * (i - Editor_Nachbarn);
    lage(l, 8, y, Zeilenbreite, 15);
    // Lets eventFilter take the wheel, the middle button and left clicks on the lines.
    l->installEventFilter(this);
    Text[static_cast<size_t>(i)] = l;
  }
  Edit8 = new QLineEdit(this);
  Edit8->setObjectName(QStringLiteral("Edit8"));
  Edit8->setFont(zeilenschrift);
  Edit8->setFrame(false);
  Edit8->setAcceptDrops(false);
  Edit8->setContextMenuPolicy(Qt::NoContextMenu);
  Farbe(Edit8, QPalette::Base, QColor(0xc0, 0xc0, 0xc0));  // clSilver
  lage(Edit8, 8, 105, Zeilenbreite, 15);
  Edit8->installEventFilter(this);
  // textEdited is emitted only for user edits, not for setText, so the text Anzeigen writes into
  // the field never comes back through Feld_bearbeitet.
  connect(Edit8, &QLineEdit::textEdited, this, &TForm2::Feld_bearbeitet);
  // Both selection changes and bare cursor moves report the new position to the model.
  connect(Edit8, &QLineEdit::selectionChanged, this, &TForm2::Auswahl_geaendert);
  connect(Edit8, &QLineEdit::cursorPositionChanged, this, &TForm2::Auswahl_geaendert);

  ScrollBar1 = new QScrollBar(Qt::Vertical, this);
  ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
  lage(ScrollBar1, 628, 0, 17, 225);
  ScrollBar1->setTracking(false);  // the line follows where the bar comes to rest
  ScrollBar1->setSingleStep(1);
  ScrollBar1->setPageStep(1);  // arrow and page clicks both step one line
  ScrollBar1->setFocusPolicy(Qt::NoFocus);
  ScrollBar1->installEventFilter(this);
  // The value reaches the model through Befehl. Anzeigen sets the bar under a QSignalBlocker, so
  // its own setValue never calls Rollen again.
  connect(ScrollBar1, &QScrollBar::valueChanged, this,
          [this](int wert) { Befehl([this, wert] { logik_.Rollen(wert); }); });

  // ---- the command column
  auto beschriftung = [&](const QString& text, const char* name, int x, int y, int b) {
    auto* l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    lage(l, x, y, b, 17);
    return l;
  };
  // setAutoDefault(false) keeps Enter in the edit field from clicking a button, because
  // eventFilter turns Enter into an editor key instead.
  auto knopf = [&](const QString& text, const char* name, int x, int y, int b, int h,
                   std::function<void()> befehl) {
    auto* k = new QPushButton(text, this);
    k->setObjectName(QString::fromLatin1(name));
    k->setFocusPolicy(Qt::NoFocus);
    k->setAutoDefault(false);
    lage(k, x, y, b, h);
    connect(k, &QPushButton::clicked, this, [this, befehl] { Befehl(befehl); });
    return k;
  };

  Label1 = beschriftung(QStringLiteral("Zeile"), "Label1", 8, 232, 45);
  Label2 = beschriftung(QStringLiteral("Block"), "Label2", 8, 256, 45);
  Label3 = beschriftung(QStringLiteral("Block"), "Label3", 8, 280, 45);
  Label4 = beschriftung(QStringLiteral("Block"), "Label4", 8, 304, 45);
  Label5 = beschriftung(QStringLiteral("Block"), "Label5", 8, 328, 45);
  Label6 = beschriftung(QStringLiteral("Block"), "Label6", 8, 352, 45);
  Einfuegen = knopf(QStringLiteral("Einf\u00FCgen"), "Einfuegen", 55, 232, 105, 17,
                    [this] { logik_.Einfuegen(); });
  Verschieben_1 = knopf(QStringLiteral("Verschieben"), "Verschieben_1", 55, 256, 105, 17,
                        [this] { logik_.Verschieben_1(); });
  Loeschen_1 = knopf(QStringLiteral("L\u00F6schen"), "Loeschen_1", 55, 280, 105, 17,
                     [this] { logik_.Loeschen_1(); });
  Kopieren_1 = knopf(QStringLiteral("Kopieren"), "Kopieren_1", 55, 304, 105, 17,
                     [this] { logik_.Kopieren_1(); });
  Ueb_1 = knopf(QStringLiteral("\u00DCbertragen"), "Ueb_1", 55, 328, 105, 17,
                [this] { logik_.Ueb_1(); });
  Drucken_1 = knopf(QStringLiteral("Drucken"), "Drucken_1", 55, 352, 105, 17,
                    [this] { logik_.Drucken_1(); });

  In_Ablage = beschriftung(QStringLiteral("In Ablage"), "In_Ablage", 176, 232, 85);
  Aus_Ablage = beschriftung(QStringLiteral("Aus Ablage"), "Aus_Ablage", 176, 256, 85);
  // Three store buttons per row, 32 design units apart from x = 264; the model gets the 1-based
  // numbers 1 to 3.
  for (int i = 0; i < 3; ++i) {
    const QString nummer = QString::number(i + 1);
    const int x = 264 + 32 * i;
    In_Ablage_[static_cast<size_t>(i)] =
        knopf(nummer, ("In_Ablage_" + std::to_string(i + 1)).c_str(), x, 232, 25, 17,
              [this, i] { logik_.In_Ablage(i + 1); });
    Aus_Ablage_[static_cast<size_t>(i)] =
        knopf(nummer, ("Aus_Ablage_" + std::to_string(i + 1)).c_str(), x, 256, 25, 17,
              [this, i] { logik_.Aus_Ablage(i + 1); });
  }
  CheckBox1 = new QCheckBox(QStringLiteral("Markierungszeichen"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setFocusPolicy(Qt::NoFocus);
  lage(CheckBox1, 176, 304, 161, 17);
  // clicked is not emitted by setChecked, and Anzeigen also blocks the box's signals, so only a
  // user click reaches the model.
  connect(CheckBox1, &QCheckBox::clicked, this, [this](bool gesetzt) {
    Befehl([this, gesetzt] { logik_.Markierungszeichen_klicken(gesetzt); });
  });
  Suchen = knopf(QStringLiteral("Suchen"), "Suchen", 176, 327, 60, 21, [this] { logik_.Suchen(); });
  Weitersuchen = knopf(QStringLiteral("Weitersuchen"), "Weitersuchen", 242, 327, 111, 21,
                       [this] { logik_.Weitersuchen(); });
  Zeilenanzeige = new QLabel(this);
  Zeilenanzeige->setObjectName(QStringLiteral("Zeilenanzeige"));
  Zeilenanzeige->setTextFormat(Qt::PlainText);
  QFont fett(QStringLiteral("Liberation Mono"));
  fett.setPixelSize(S(13));
  fett.setBold(true);
  fett.setHintingPreference(QFont::PreferFullHinting);
  Zeilenanzeige->setFont(fett);
  lage(Zeilenanzeige, 176, 352, 180, 18);

  // The first five special character buttons form a column at x = 377 with listed y values. The
  // other four sit at x = 400, 16 units apart; for example, i = 7 gives y = 232 + 32 = 264.
  for (int i = 0; i < 9; ++i) {
    const int x = i < 5 ? 377 : 400;
    const int y =
        i < 5 ? std::array{232, 248, 264, 280, 297}[static_cast<size_t>(i)] : 232 + 16 * (i - 5);
    // Caption i comes from Sonderzeichen_text[i], while the model receives the 1-based number i +
    // 1.
    So_Zei_P[static_cast<size_t>(i)] =
        knopf(zu_qstring(Zeileneditor::Sonderzeichen_text[static_cast<size_t>(i)]),
              ("So_Zei_P" + std::to_string(i + 1)).c_str(), x, y, 15, 15,
              [this, i] { logik_.Sonderzeichen(i + 1); });
  }
  Von_1 = knopf(QStringLiteral("Von"), "Von_1", 449, 232, 57, 25, [this] { logik_.Von_1(); });
  Bis_1 = knopf(QStringLiteral("Bis"), "Bis_1", 449, 256, 57, 25, [this] { logik_.Bis_1(); });
  Aus_1 = knopf(QStringLiteral("Aus"), "Aus_1", 449, 281, 57, 25, [this] { logik_.Aus_1(); });
  Hilfe_1 = knopf(QStringLiteral("Hilfe   (Allgemein)"), "Hilfe_1", 376, 312, 130, 25,
                  [this] { logik_.Hilfe(Hilfeknopf::Allgemein); });
  Button1 = knopf(QStringLiteral("Hilfe zu Befehlen"), "Button1", 376, 344, 130, 25,
                  [this] { logik_.Hilfe(Hilfeknopf::Befehle); });
  Schliesen_Starten = knopf(QStringLiteral("Starten"), "Schliesen_Starten", 512, 232, 130, 25,
                            [this] { logik_.Starten(); });
  Starten_Haltepunkt = knopf(QStringLiteral("Starten/Haltep."), "Starten_Haltepunkt", 512, 256, 130,
                             25, [this] { logik_.Starten_Haltepunkt(); });
  Schliesen_1 = knopf(QStringLiteral("Schlie\u00DFen"), "Schliesen_1", 512, 281, 130, 25,
                      [this] { logik_.Schliessen(); });
  Abbruch =
      knopf(QStringLiteral("Abbruch"), "Abbruch", 512, 313, 130, 25, [this] { logik_.Abbruch(); });
  // An icon button is a 25x25 knopf on the bottom row, with its icon scaled from 20 design units.
  auto bildknopf = [&](Symbol s, const char* name, int x, std::function<void()> befehl) {
    auto* k = knopf(QString(), name, x, 344, 25, 25, std::move(befehl));
    k->setIcon(Symbolbild(s));
    k->setIconSize(QSize(S(20), S(20)));
    return k;
  };
  Anfang = bildknopf(Symbol::Erste_Zeile, "Anfang", 512, [this] { logik_.Anfang(); });
  Minus_1 = bildknopf(Symbol::Abschnitt_zurueck, "Minus_1", 543, [this] { logik_.Minus_1(); });
  Plus_1 = bildknopf(Symbol::Abschnitt_vor, "Plus_1", 584, [this] { logik_.Plus_1(); });
  Ende = bildknopf(Symbol::Letzte_Zeile, "Ende", 616, [this] { logik_.Ende(); });
  Anfang->setToolTip(QStringLiteral("Erste Zeile"));
  Minus_1->setToolTip(QStringLiteral("Vorheriger Abschnitt (P-Zeile)"));
  Plus_1->setToolTip(QStringLiteral("N\u00E4chster Abschnitt (P-Zeile)"));
  Ende->setToolTip(QStringLiteral("Letzte Zeile"));

  // The wheel and the middle button belong to the editor wherever they are
  // used on it.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

  // Registers the window as the model's view before the first Anzeigen. The destructor registers
  // nullptr, so the model is not left holding a destroyed view.
  logik_.Ansicht_setzen(this);
  Anzeigen();
}

TForm2::~TForm2() { logik_.Ansicht_setzen(nullptr); }

// Called through the view interface while the block prints. The window lives in fortschritt_ until
// Fortschritt_schliessen, and TForm3::Schliessen does nothing when fortschritt_ is empty.
void TForm2::Fortschritt_zeigen() { fortschritt_ = TForm3::Zeigen(this); }

void TForm2::Fortschritt_schliessen() { TForm3::Schliessen(fortschritt_); }

void TForm2::Ausfuehren() {
  setWindowModality(Qt::ApplicationModal);
  show();
  activateWindow();
  Edit8->setFocus();
  // When a command has already ended the editor, the loop is skipped and the window is hidden at
  // once.
  if (!fertig_) schleife_.exec();
  hide();
}

// ============================================================ model <-> widgets

void TForm2::Befehl(const std::function<void()>& befehl) {
  Sicher(befehl);
  // Beendet is checked before any redraw. On a way out, fertig_ is set, the local loop ends so
  // that Ausfuehren returns, and Anzeigen is skipped.
  if (logik_.Beendet()) {
    fertig_ = true;
    schleife_.quit();
    hide();
    return;
  }
  Anzeigen();
  // Focus goes back to the field after each command, so navigation keys keep reaching eventFilter.
  Edit8->setFocus();
}

void TForm2::Anzeigen() {
  const Editoranzeige& a = logik_.Anzeige();
  // Text[i] shows a.zeilen[i], in red where a.rot[i] is set; both arrays follow the order of Text.
  for (size_t i = 0; i < Text.size(); ++i) {
    Text[i]->setText(zu_qstring(a.zeilen[i]));
    Farbe(Text[i], QPalette::WindowText, a.rot[i] ? Qt::red : Qt::black);
  }
  Farbe(Edit8, QPalette::Text, a.feld_rot ? Qt::red : Qt::black);
  {
    // Without the blocker, setSelection and setCursorPosition would call Auswahl_geaendert midway
    // and overwrite the model's selection with a transient one.
    const QSignalBlocker sperre(Edit8);
    const QString text = zu_qstring(logik_.Feldtext());
    // Setting the text only when it differs keeps the field's cursor and undo history on redraws
    // that change nothing.
    if (Edit8->text() != text) Edit8->setText(text);
    // Reads the field's current selection in the model's terms: start and length, or cursor and 0.
    // If both already match, for example start 3 and length 2, the field is left alone.
    const int anfang = Edit8->hasSelectedText() ? Edit8->selectionStart() : Edit8->cursorPosition();
    const int laenge = static_cast<int>(Edit8->selectedText().size());
    if (anfang != logik_.Auswahl_anfang() || laenge != logik_.Auswahl_laenge()) {
      if (logik_.Auswahl_laenge() > 0)
        Edit8->setSelection(logik_.Auswahl_anfang(), logik_.Auswahl_laenge());
      else
        Edit8->setCursorPosition(logik_.Auswahl_anfang());
    }
    // The model can make the field read-only; the KeyRelease branch of eventFilter clears it
    // again.
    Edit8->setReadOnly(logik_.Schreibgeschuetzt());
  }
  Zeilenanzeige->setText(zu_qstring(a.zeilenanzeige));
  {
    // Blocks valueChanged, which setRange (when it clamps) or setValue would otherwise emit,
    // sending Rollen back to the model.
    const QSignalBlocker sperre(ScrollBar1);
    ScrollBar1->setRange(0, a.rollbereich_bis);
    ScrollBar1->setValue(a.rollposition);
  }
  {
    const QSignalBlocker sperre(CheckBox1);
    CheckBox1->setChecked(logik_.Markierungszeichen());
  }
  // Only these ten buttons follow the model's state; the others stay enabled throughout.
  const Editorknoepfe k = logik_.Knoepfe();
  Einfuegen->setEnabled(k.Einfuegen);
  Verschieben_1->setEnabled(k.Verschieben_1);
  Loeschen_1->setEnabled(k.Loeschen_1);
  Kopieren_1->setEnabled(k.Kopieren_1);
  Ueb_1->setEnabled(k.Ueb_1);
  Drucken_1->setEnabled(k.Drucken_1);
  Von_1->setEnabled(k.Von_1);
  Bis_1->setEnabled(k.Bis_1);
  Aus_1->setEnabled(k.Aus_1);
  Weitersuchen->setEnabled(k.Weitersuchen);
}

// What the author typed, pasted or deleted. A pasted text ends at its first
// line break; typing stops at 82 characters, while a longer text that the
// program put there may still be shortened.
void TForm2::Feld_bearbeitet(const QString& eingabe) {
  // Compares the model's text with the field's text. They share a prefix of length vorne and a
  // suffix of length hinten; the middle of eingabe is what was typed or pasted. For example, alt
  // "abc" and eingabe "aXYc" give vorne 1, hinten 1 and neu_teil "XY".
  const QString alt = zu_qstring(logik_.Feldtext());
  qsizetype vorne = 0;
  while (vorne < alt.size() && vorne < eingabe.size() && alt[vorne] == eingabe[vorne]) ++vorne;
  qsizetype hinten = 0;
  // The suffix may not overlap the prefix on either side. For alt "aa" and eingabe "aaa", vorne is
  // 2, hinten is held at 0, and neu_teil is "a".
  while (hinten < alt.size() - vorne && hinten < eingabe.size() - vorne &&
         alt[alt.size() - 1 - hinten] == eingabe[eingabe.size() - 1 - hinten])
    ++hinten;
  QString neu_teil = eingabe.mid(vorne, eingabe.size() - vorne - hinten);
  const qsizetype umbruch = neu_teil.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  // A pasted "ab\ncd" keeps only "ab"; the cursor goes after it.
  if (umbruch >= 0) neu_teil.truncate(umbruch);
  QString neu = eingabe.left(vorne) + neu_teil + eingabe.right(hinten);
  qsizetype cursor = vorne + neu_teil.size();
  // Only a growing edit beyond the limit is refused, restoring the old text with the cursor at the
  // change. An edit that shortens an over-long text is kept.
  if (neu.size() > Zeichen_Max && neu.size() > alt.size()) {
    neu = alt;
    cursor = vorne;
  }
  // The field is rewritten only when the result differs from what it shows, and under the blocker,
  // so setCursorPosition does not report a selection before the model has the new text.
  if (neu != eingabe) {
    const QSignalBlocker sperre(Edit8);
    Edit8->setText(neu);
    Edit8->setCursorPosition(static_cast<int>(cursor));
  }
  // The model is told only on a real change; the selection is reported in every case.
  if (neu != alt) logik_.Eingabe(aus_qstring(neu));
  Auswahl_geaendert();
}

void TForm2::Auswahl_geaendert() {
  if (Edit8->hasSelectedText())
    logik_.Auswahl_setzen(Edit8->selectionStart(), static_cast<int>(Edit8->selectedText().size()));
  else
    logik_.Auswahl_setzen(Edit8->cursorPosition(), 0);
}

// ============================================================ events

// One move per notch of 120; finer wheels add up to a notch.
void TForm2::Rad(int distanz) {
  // A change of direction drops the remainder. With radrest_ 60 and distanz -30, the sum restarts
  // at 0 and becomes -30, so no step is taken.
  if ((radrest_ > 0 && distanz < 0) || (radrest_ < 0 && distanz > 0)) radrest_ = 0;
  radrest_ += distanz;
  // Each full 120 becomes one command; 240 gives two steps of 120. A step that ends the window
  // stops the loop.
  while (radrest_ >= 120 || radrest_ <= -120) {
    const int schritt = radrest_ > 0 ? 120 : -120;
    radrest_ -= schritt;
    Befehl([this, schritt] { logik_.Rad(schritt); });
    if (fertig_) return;
  }
}

bool TForm2::eventFilter(QObject* objekt, QEvent* e) {
  switch (e->type()) {
    // Every child has this filter, so a wheel anywhere, even on the scroll bar or the field, moves
    // the editor and is consumed.
    case QEvent::Wheel: Rad(static_cast<QWheelEvent*>(e)->angleDelta().y()); return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // The middle button on the lines and the edit field (as on the
      // window itself) switches the wheel's mode.
      if (static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton &&
          (objekt == Edit8 || std::find(Text.begin(), Text.end(), objekt) != Text.end())) {
        // A double click delivers a press followed by a DblClick. Only the press runs the command,
        // so the second click of a pair is swallowed rather than switching the mode back.
        if (e->type() == QEvent::MouseButtonPress) Befehl([this] { logik_.Mittlere_Taste(); });
        return true;
      }
      break;
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(e);
      // No paste of the selection with the middle button.
      if (m->button() == Qt::MiddleButton && objekt == Edit8) return true;
      // A left release inside a line label selects that line relative to the field. With
      // Editor_Nachbarn = 7, i = 0 gives -7, i = 6 gives -1, i = 7 gives +1 and i = 13 gives +7; 0
      // would be the field. A release dragged outside the label does nothing.
      if (m->button() == Qt::LeftButton) {
        for (size_t i = 0; i < Text.size(); ++i) {
          if (objekt != Text[i] || !Text[i]->rect().contains(m->position().toPoint())) continue;
          const int versatz = static_cast<int>(i) < Editor_Nachbarn
                                  ? static_cast<int>(i) - Editor_Nachbarn
                                  : static_cast<int>(i) - Editor_Nachbarn + 1;
          Befehl([this, versatz] { logik_.Zeile_geklickt(versatz); });
          return true;
        }
      }
      break;
    }
    case QEvent::KeyPress:
      if (objekt == Edit8) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Navigation keys on the field become editor keys and are consumed. Escape is swallowed;
        // every other key goes on to the QLineEdit.
        switch (k->key()) {
          case Qt::Key_PageUp:
            Befehl([this] { logik_.Taste(Editortaste::Bild_hoch); });
            return true;
          case Qt::Key_PageDown:
            Befehl([this] { logik_.Taste(Editortaste::Bild_runter); });
            return true;
          case Qt::Key_Up: Befehl([this] { logik_.Taste(Editortaste::Hoch); }); return true;
          case Qt::Key_Down: Befehl([this] { logik_.Taste(Editortaste::Runter); }); return true;
          case Qt::Key_F1: Befehl([this] { logik_.Taste(Editortaste::F1); }); return true;
          case Qt::Key_Return:
          case Qt::Key_Enter: Befehl([this] { logik_.Taste(Editortaste::Enter); }); return true;
          case Qt::Key_Escape: return true;
          default: break;
        }
      }
      break;
    case QEvent::KeyRelease:
      // While the model holds the field read-only, the next key release tells the model and makes
      // the field writable again.
      if (objekt == Edit8 && logik_.Schreibgeschuetzt()) {
        logik_.Taste_losgelassen();
        Edit8->setReadOnly(false);
      }
      break;
    default: break;
  }
  return QWidget::eventFilter(objekt, e);
}

// Covers the wheel over the window's own background, which no child filter sees.
void TForm2::wheelEvent(QWheelEvent* e) { Rad(e->angleDelta().y()); }

void TForm2::mousePressEvent(QMouseEvent* e) {
  // Only the middle button acts on the background; other buttons are ignored.
  if (e->button() == Qt::MiddleButton) Befehl([this] { logik_.Mittlere_Taste(); });
}

void TForm2::keyPressEvent(QKeyEvent* e) {
  // Escape does nothing; the window has no cancel key.
  if (e->key() == Qt::Key_Escape) return;
  QWidget::keyPressEvent(e);
}

void TForm2::closeEvent(QCloseEvent* e) {
  // Once the editor has ended, closing is allowed. Otherwise the close is refused, and Schliessen
  // runs as a command; if it ends the editor, Befehl hides the window.
  if (fertig_) {
    e->accept();
    return;
  }
  // The window manager's close acts as "Schließen": commit first.
  e->ignore();
  Befehl([this] { logik_.Schliessen(); });
}

}  // namespace orvek::qt
