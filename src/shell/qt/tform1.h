#pragma once
// The main window: menu, toolbar and caption over the headless logic of
// shell/hauptfenster.h.
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "shell/hauptfenster.h"
#include "shell/qt/bilder.h"

class QAction;
class QToolButton;

namespace orvek::qt {

class Laufenster;
class TForm2;
class TForm3;

// Runs a command of a window: an exception that escapes it is shown as an
// internal error instead of ending the program.
void Sicher(const std::function<void()>& befehl);

class TForm1 : public QMainWindow, public Hauptansicht {
  Q_OBJECT
 public:
  // Builds the window and shows the start window (unless `startfenster` is
  // false, as in tests). It is not shown yet: see Starten().
  explicit TForm1(const std::string& programmpfad, bool startfenster = true);
  ~TForm1() override;

  // Programming module: shows the window and returns true (the caller runs
  // the event loop). User module: runs the chosen run file without showing
  // the window and returns false (the program ends).
  bool Starten();

  Hauptfenster& Logik() { return logik_; }

  // Called with each run window before it is shown (tests script its
  // screens through it).
  std::function<void(Laufenster&)> lauf_einrichten;
  // Called with each editor window before it is shown (tests drive it).
  std::function<void(TForm2&)> editor_einrichten;

  QAction *Neu, *Oeffnen, *Schliesen, *Compilieren, *Beenden, *Info, *Bearbeiten, *Starten_, *Hilfe;
  QToolButton *NeuButton, *OeffnenButton, *SchliesenButton, *BearbeitenButton, *StartenButton,
      *HilfeButton;

  // Hauptansicht
  void Befehle_setzen(const Befehlszustand& zustand) override;
  void Titel_setzen(const std::string& titel) override;
  void Verbergen() override;
  void Zeigen() override;
  void Lauf_zeigen() override;
  void Info_zeigen() override;
  void Editor_zeigen() override;
  void Schliessen() override;
  void Fortschritt_zeigen() override;
  void Fortschritt_schliessen() override;

  // The compile command's progress window while it is up.
  TForm3* Fortschritt() const { return fortschritt_.get(); }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QAction* Befehl(const QString& text, const QKeySequence& taste, void (Hauptfenster::*handler)());

  Hauptfenster logik_;
  std::unique_ptr<TForm3> fortschritt_;
};

// The main window while it exists (the trace window scales from its client
// area); null otherwise.
extern TForm1* Form1;

}  // namespace orvek::qt
