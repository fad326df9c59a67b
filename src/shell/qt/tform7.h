#pragma once
// The trace window "Datenbasis": a thin view over shell/datenbasis.h. Shown
// modally while a run is paused (application modality and a local event
// loop); "Zurück zum Programm" or the window manager's close returns to the
// run. Sized and scaled from the main window's client area.
#include <QEventLoop>
#include <QWidget>
#include <array>

#include "shell/datenbasis.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace orvek::qt {

class TForm7 : public QWidget {
  Q_OBJECT
 public:
  // Creates the window (the model's creation runs here) with its opener as
  // owner.
  explicit TForm7(QWidget* besitzer);
  ~TForm7() override;

  // Shows the window modally in the view of the last stores; returns when
  // it closes.
  void Ausfuehren();

  Datenbasis& modell() { return modell_; }
  // The scale of the contents in 1/10000.
  int Massstab() const { return massstab_; }

  QPushButton* Abbruch;
  std::array<QLabel*, Datenbasis_Zeilen + 1> text{};  // text1 .. text17
  QLineEdit* Edit_Hilf;
  QScrollBar* ScrollBar1;
  std::array<QLabel*, 8> Label{};  // Label1 .. Label7
  QPushButton* Umschalten;
  QPushButton* Haltepunkt_loeschen;

  // Button handlers.
  void AbbruchClick();
  void UmschaltenClick();
  void Haltepunkt_loeschenClick();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool eventFilter(QObject* objekt, QEvent* e) override;

 private:
  // The model's state into the controls.
  void Aktualisieren();
  int S(int v) const;

  Datenbasis modell_;
  int massstab_ = 10000;
  bool setzt_rollbalken_ = false;
  QEventLoop schleife_;
};

// Opens the trace window modally with the given owner (the run window or
// the consultation window).
void Datenbasis_anzeigen(QWidget* besitzer);

}  // namespace orvek::qt
