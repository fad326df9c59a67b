/*
 * Implements the Qt main window as the Hauptansicht of a Hauptfenster it owns. The constructor
 * builds the menus and a toolbar whose actions call Hauptfenster handlers through Sicher. The
 * logic calls back into the view to enable actions, set the caption and show the modal run,
 * editor, About and progress windows. The window registers itself in the global Form1 and installs
 * Datenbasis_anzeigen as the trace-window opener, undoing both on destruction. Starten either
 * shows the window or runs the start file without it.
 */
#include "shell/qt/tform1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "interpreter/qt/datenbasis_oeffner.h"
#include "interpreter/qt/laufenster.h"
#include "platform/plattform.h"
#include "platform/qt/qtext.h"
#include "platform/qt/vektorregister.h"
#include "shell/qt/aboutbox.h"
#include "shell/qt/tform2.h"
#include "shell/qt/tform3.h"
#include "shell/qt/tform4.h"
#include "shell/qt/tform7.h"
#include "store/globale.h"
#include "store/zahl.h"

namespace orvek::qt {

TForm1* Form1 = nullptr;

TForm1::TForm1(const std::string& programmpfad, bool startfenster)
    : QMainWindow(nullptr), logik_(*this, programmpfad) {
  setObjectName(QStringLiteral("Form1"));
  Form1 = this;
  // Runs and screens open the trace window with their own window as owner.
  Datenbasis_oeffner_setzen(&Datenbasis_anzeigen);

  auto* wissensbasis = menuBar()->addMenu(QStringLiteral("&Wissensbasis"));
  Neu = Befehl(QStringLiteral("&Neu"), QKeySequence(QStringLiteral("Ctrl+N")),
               &Hauptfenster::NeuClick);
  Oeffnen = Befehl(QStringLiteral("\u00D6&ffnen"), QKeySequence(QStringLiteral("Ctrl+F")),
                   &Hauptfenster::OeffnenClick);
  Schliesen = Befehl(QStringLiteral("&Schlie\u00DFen"), QKeySequence(QStringLiteral("Ctrl+S")),
                     &Hauptfenster::SchliesenClick);
  Compilieren = Befehl(QStringLiteral("&Compilieren"), QKeySequence(QStringLiteral("Ctrl+C")),
                       &Hauptfenster::CompilierenClick);
  Beenden = Befehl(QStringLiteral("&Beenden"), QKeySequence(QStringLiteral("Ctrl+B")),
                   &Hauptfenster::BeendenClick);
  Info = Befehl(QStringLiteral("&Info"), QKeySequence(QStringLiteral("Ctrl+I")),
                &Hauptfenster::InfoClick);
  wissensbasis->addActions({Neu, Oeffnen, Schliesen, Compilieren, Beenden});
  wissensbasis->addSeparator();
  wissensbasis->addAction(Info);
  auto* dienste = menuBar()->addMenu(QStringLiteral("&Dienste"));
  Bearbeiten = Befehl(QStringLiteral("B&earbeiten"), QKeySequence(QStringLiteral("Ctrl+E")),
                      &Hauptfenster::BearbeitenClick);
  Starten_ = Befehl(QStringLiteral("S&tarten"), QKeySequence(QStringLiteral("Ctrl+T")),
                    &Hauptfenster::StartenClick);
  dienste->addActions({Bearbeiten, Starten_});
  auto* hilfe = menuBar()->addMenu(QStringLiteral("&Hilfe"));
  Hilfe = Befehl(QStringLiteral("&Hilfe"), QKeySequence(Qt::Key_F1), &Hauptfenster::HilfeClick);
  hilfe->addAction(Hilfe);

  // The white client area with the toolbar panel on top.
  auto* flaeche = new QWidget(this);
  flaeche->setAutoFillBackground(true);
  QPalette weiss = flaeche->palette();
  weiss.setColor(QPalette::Window, Qt::white);
  flaeche->setPalette(weiss);
  auto* spalte = new QVBoxLayout(flaeche);
  spalte->setContentsMargins(0, 0, 0, 0);
  spalte->setSpacing(0);
  auto* panel = new QWidget(flaeche);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFixedHeight(41);
  panel->setAutoFillBackground(true);
  QPalette grau = panel->palette();
  grau.setColor(QPalette::Window, QGuiApplication::palette().color(QPalette::Button));
  panel->setPalette(grau);
  spalte->addWidget(panel);
  spalte->addStretch(1);
  setCentralWidget(flaeche);

  // The menu action becomes the button's default action, so each button shares enabled state, icon
  // and tooltip with its menu item.
  auto knopf = [&](QAction* a, int x, Symbol s, const char16_t* hinweis, const char* name) {
    auto* b = new QToolButton(panel);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, 8, 25, 25);
    b->setIconSize(QSize(20, 20));
    b->setAutoRaise(true);
    a->setIcon(Symbolbild(s));
    a->setToolTip(QString::fromUtf16(hinweis));
    b->setDefaultAction(a);
    return b;
  };
  // Steps of 32 pixels, with wider gaps before Bearbeiten and Hilfe to group the buttons.
  // Compilieren, Beenden and Info have no button.
  NeuButton = knopf(Neu, 8, Symbol::Neu, u"Wissensbasis neu erstellen", "NeuButton");
  OeffnenButton = knopf(Oeffnen, 40, Symbol::Oeffnen, u"Wissensbasis \u00F6ffnen", "OeffnenButton");
  SchliesenButton =
      knopf(Schliesen, 72, Symbol::Schliessen, u"Wissensbasis schlie\u00DFen", "SchliesenButton");
  BearbeitenButton =
      knopf(Bearbeiten, 112, Symbol::Bearbeiten, u"Wissensbasis bearbeiten", "BearbeitenButton");
  StartenButton = knopf(Starten_, 144, Symbol::Starten, u"Wissensbasis starten", "StartenButton");
  HilfeButton = knopf(Hilfe, 184, Symbol::Hilfe, u"Hilfe aufrufen", "HilfeButton");
  setWindowIcon(QIcon(Programmsymbol(32)));

  // Must follow the action creation, because it calls Befehle_setzen, which uses every action
  // pointer.
  logik_.Laden();
  // 95 % of the screen's width and 90 % of its height, at the top left.
  // Placed before the start window makes the native window, so that the
  // position is the frame's (else the title bar would lie above the screen).
  if (QScreen* schirm = QGuiApplication::primaryScreen()) {
    const QSize s = schirm->size();
    // On a 1920 x 1080 screen this gives 1824 x 972.
    resize(static_cast<int>(Runden_ganz(s.width() * 0.95)),
           static_cast<int>(Runden_ganz(s.height() * 0.9)));
    move(0, 0);
  }
  if (startfenster) {
    // The start window is run from inside the constructor, after the window is sized and placed.
    TForm4 start(this, programmpfad);
    start.Ausfuehren();
  }
}

TForm1::~TForm1() {
  // Only clears the registration if it is still this window's, so a newer window's registration is
  // kept.
  if (Form1 == this) {
    Form1 = nullptr;
    Datenbasis_oeffner_setzen(nullptr);
  }
}

QAction* TForm1::Befehl(const QString& text, const QKeySequence& taste,
                        void (Hauptfenster::*handler)()) {
  auto* a = new QAction(text, this);
  a->setShortcut(taste);
  a->setShortcutContext(Qt::WindowShortcut);
  // A null handler yields an action with no connection.
  if (handler)
    connect(a, &QAction::triggered, this,
            [this, handler] { Sicher([this, handler] { (logik_.*handler)(); }); });
  return a;
}

void Sicher(const std::function<void()>& befehl) {
  // The command may be long engine work: a load and run, a compile, a check.
  Vektorregister_freigeben();
  try {
    befehl();
  } catch (const std::exception& e) {
    plattform::dialoge().Meldung(std::string("Interner Fehler: ") + e.what(), "Fehlermeldung",
                                 plattform::Warnbox);
  }
}

bool TForm1::Starten() {
  if (Modulart == 0) {
    // In the user module Anzeigen opens, runs and closes the start file and then ends through
    // BeendenClick, without the window ever being shown.
    Sicher([this] { logik_.Anzeigen(); });
    return false;
  }
  show();
  return true;
}

void TForm1::Befehle_setzen(const Befehlszustand& z) {
  Neu->setEnabled(z.Neu);
  Oeffnen->setEnabled(z.Oeffnen);
  Schliesen->setEnabled(z.Schliesen);
  Compilieren->setEnabled(z.Compilieren);
  Beenden->setEnabled(z.Beenden);
  Info->setEnabled(z.Info);
  Bearbeiten->setEnabled(z.Bearbeiten);
  Starten_->setEnabled(z.Starten);
  Hilfe->setEnabled(z.Hilfe);
}

void TForm1::Titel_setzen(const std::string& titel) { setWindowTitle(zu_qstring(titel)); }

void TForm1::Verbergen() { hide(); }

void TForm1::Zeigen() { show(); }

void TForm1::Lauf_zeigen() {
  // A fresh run window for each run, destroyed when the run returns. lauf_einrichten may configure
  // it first.
  Laufenster fenster(this);
  if (lauf_einrichten) lauf_einrichten(fenster);
  fenster.Ausfuehren();
}

void TForm1::Info_zeigen() {
  TAboutBox box(this);
  box.exec();
}

void TForm1::Editor_zeigen() {
  // A fresh editor on each call, given the program path; editor_einrichten may configure it before
  // it runs.
  TForm2 editor(this, logik_.Programmpfad());
  if (editor_einrichten) editor_einrichten(editor);
  editor.Ausfuehren();
}

void TForm1::Schliessen() { close(); }

// Modal: the source cannot be closed or compiled again under it.
void TForm1::Fortschritt_zeigen() { fortschritt_ = TForm3::Zeigen(this); }

void TForm1::Fortschritt_schliessen() { TForm3::Schliessen(fortschritt_); }

void TForm1::closeEvent(QCloseEvent* e) {
  // Starts as true, so if CanClose throws, the window still closes.
  bool schliessen = true;
  Sicher([&] { schliessen = logik_.CanClose(); });
  if (!schliessen) {
    e->ignore();
    return;
  }
  e->accept();
  // Accepting also ends the application's event loop.
  QCoreApplication::quit();
}

void TForm1::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Spontaneous shows from the window system are skipped. In the user module Anzeigen runs from
  // Starten instead, so it never runs twice.
  if (!e->spontaneous() && Modulart == 1) logik_.Anzeigen();
}

}  // namespace orvek::qt
