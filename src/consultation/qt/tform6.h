#pragma once
// The consultation window: a thin Qt view over the screen model. Field
// controls are named as in the design (Edit1..Edit80, Memo1..Memo10,
// S1..S30, CheckBox1..CheckBox30, ListBox1..ListBox5, text1..text25), the
// toolbar buttons and menu items by their role (Abbruch_Schalter,
// Weiter_Menue, ...).
#include <QMainWindow>
#include <array>
#include <functional>

#include "consultation/bildschirm.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace orvek::qt {

// Shows the consultation window modally for the current screen
// (Bildschirmpuffer, Bildschirmart, Grafikzeile, Loesungseintrag) and returns
// when it closes; the window has set Taste (13 go on, 27 stop) and written
// the answers. Returns Taste.
int Bildschirm_anzeigen(QWidget* besitzer);

// How the window opens the trace window (modally, with the given owner).
// Datenbasis is offered only in the programming module and only once an
// opener is set.
void Datenbasis_oeffner_setzen(std::function<void(QWidget* besitzer)> oeffner);
// Whether an opener is set, and opening through it (nothing when none is).
bool Datenbasis_oeffner_gesetzt();
void Datenbasis_oeffnen(QWidget* besitzer);

class TForm6 : public QMainWindow {
  Q_OBJECT
 public:
  // Builds the window for the current screen (the model's build runs here).
  explicit TForm6(QWidget* besitzer = nullptr);
  // With the screen size and trace-window offer given instead of taken from
  // the desktop.
  TForm6(QWidget* besitzer, const Bildschirm::Umfeld& umfeld);
  ~TForm6() override;

  Bildschirm& modell() { return modell_; }
  // The scale of the contents in 1/10000.
  int Massstab() const { return modell_.Mass.M; }

  // Command handlers (toolbar, menu and screen buttons).
  void WeiterClick(int schalter);
  void AbbruchClick();
  void DruckenClick();
  void DialogClick();
  void In_AblageClick();
  void Aus_AblageClick();
  void Focus_Setzen();

 signals:
  // The close request was granted.
  void geschlossen();

 protected:
  void closeEvent(QCloseEvent* ereignis) override;
  bool event(QEvent* ereignis) override;
  bool eventFilter(QObject* objekt, QEvent* ereignis) override;

 private:
  void Aufbauen();
  void Werkzeug_aufbauen(QWidget* flaeche);
  void Felder_aufbauen(QWidget* flaeche);
  void Tabfolge_setzen();
  // The controls' states into the model.
  void Uebernehmen();
  QRect Skaliert(const Rechteck& r) const;

  Bildschirm modell_;
  QWidget* flaeche_ = nullptr;
  std::array<QLabel*, 26> text_{};
  std::array<QLineEdit*, Anzahl_Edit + 1> edit_{};
  std::array<QPlainTextEdit*, Anzahl_Memo + 1> memo_{};
  std::array<QPushButton*, Anzahl_Schalter + 1> schalter_{};
  std::array<QCheckBox*, Anzahl_Checkbox + 1> checkbox_{};
  std::array<QListWidget*, Anzahl_Listbox + 1> listbox_{};
  std::array<QToolButton*, Befehl_Anzahl> knopf_{};
  std::array<QAction*, Befehl_Anzahl> menue_{};
};

}  // namespace orvek::qt
