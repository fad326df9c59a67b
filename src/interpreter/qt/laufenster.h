#pragma once
// The run window ("Vorgangsfenster"): a thin view over the run (TForm5). It
// shows a notice and the abort button, starts the run once it is on the
// screen, hides while a screen is shown, and closes at the end of the run.
// Modal through application modality and a local event loop, so that hiding
// it does not end its showing.
// Each screen of the run shows in the consultation window
// (consultation/qt/tform6.h): there the run window reaches up a layer, since
// the run decides when a screen opens; tests put their own display in
// `bildschirm_zeigen`.
#include <QEventLoop>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "interpreter/umgebung.h"

class QLabel;
class QPushButton;

namespace orvek {
class TForm5;
}

namespace orvek::qt {

class Laufenster : public QWidget, public Laufumgebung {
  Q_OBJECT
 public:
  explicit Laufenster(QWidget* besitzer);
  ~Laufenster() override;

  // Shows the window modally; the run starts once it is shown. Returns at
  // the end of the run; an exception that ended the run is thrown again here.
  void Ausfuehren();
  TForm5& Lauf() { return *lauf_; }

  QLabel* Label1;
  QPushButton* Button1;
  // Shows a screen in place of the consultation window (tests).
  std::function<void()> bildschirm_zeigen;

  void Fenster_verbergen() override;
  void Fenster_zeigen() override;
  void Bildschirm_zeigen() override;
  // The trace window with this window as owner; offered only where the
  // program has one (Datenbasis_oeffner_setzen).
  void Datenbasis_zeigen() override;
  bool Datenbasis_vorhanden() const override;
  void Hinweis_zeigen(const std::string& text) override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Button1Click();
  void Laufen();

  std::unique_ptr<TForm5> lauf_;
  QEventLoop schleife_;
  bool gestartet_ = false;
  bool fertig_ = false;
  std::exception_ptr fehler_;
};

}  // namespace orvek::qt
