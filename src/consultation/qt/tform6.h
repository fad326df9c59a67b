#pragma once
// The consultation window: a thin Qt view over the screen model. Field
// controls are named as in the design (Edit1..Edit80, Memo1..Memo10,
// S1..S30, CheckBox1..CheckBox30, ListBox1..ListBox5, text1..text25,
// Image1..Image30), the toolbar buttons and menu items by their role
// (Abbruch_Schalter, Weiter_Menue, ...).
#include <QMainWindow>
#include <array>
#include <functional>

#include "consultation/bildschirm.h"
#include "interpreter/qt/datenbasis_oeffner.h"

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
  void VideoSoundClick();
  void Focus_Setzen();
  // Plays the screen's video or sound; returns when it has ended.
  void Video_Sound();

 signals:
  // The close request was granted.
  void geschlossen();

 protected:
  void closeEvent(QCloseEvent* ereignis) override;
  bool event(QEvent* ereignis) override;
  bool eventFilter(QObject* objekt, QEvent* ereignis) override;

 private:
  void Aufbauen();
  void Bilder_aufbauen(QWidget* flaeche);
  void Werkzeug_aufbauen(QWidget* flaeche);
  void Felder_aufbauen(QWidget* flaeche);
  void Tabfolge_setzen();
  // The controls' states into the model.
  void Uebernehmen();
  QRect Skaliert(const Rechteck& r) const;

  Bildschirm modell_;
  QWidget* flaeche_ = nullptr;
  std::array<QLabel*, 26> text_{};
  std::array<QLabel*, Anzahl_Bilder + 1> bild_{};  // by image slot
  bool spielt_ = false;
  // The window lost the activation while its media played (to the video
  // pop-up): getting it back plays nothing again.
  bool nach_wiedergabe_ = false;
  // The activation went to a message box (the abort question): getting it
  // back plays nothing again either.
  bool nach_meldung_ = false;
  std::array<QLineEdit*, Anzahl_Edit + 1> edit_{};
  std::array<QPlainTextEdit*, Anzahl_Memo + 1> memo_{};
  std::array<QPushButton*, Anzahl_Schalter + 1> schalter_{};
  std::array<QCheckBox*, Anzahl_Checkbox + 1> checkbox_{};
  std::array<QListWidget*, Anzahl_Listbox + 1> listbox_{};
  std::array<QToolButton*, Befehl_Anzahl> knopf_{};
  std::array<QAction*, Befehl_Anzahl> menue_{};
};

}  // namespace orvek::qt
