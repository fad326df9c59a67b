#pragma once
// The line editor window ("Editor"): a thin view over shell/editor.h. Modal
// through application modality and a local event loop; Escape does nothing,
// and closing the window acts as "Schließen". The buttons take no focus, so
// that the edit field keeps its selection for the character and store
// buttons. While the block print runs, its progress window (TForm3) is the
// only window that takes input.
#include <QEventLoop>
#include <QSize>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "shell/editor.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace orvek::qt {
class TForm3;
}

namespace orvek::qt {

class TForm2 : public QWidget, public Editoransicht {
  Q_OBJECT
 public:
  // `bildschirm` is the screen size that decides the window's class and
  // scale; empty: the primary screen's.
  TForm2(QWidget* besitzer, const std::string& programmpfad, QSize bildschirm = {});
  ~TForm2() override;

  // Shows the window modally; returns when one of the ways out closed it.
  void Ausfuehren();
  Zeileneditor& Logik() { return logik_; }
  const Editormass& Mass() const { return mass_; }
  // The progress window while the block prints; null otherwise.
  TForm3* Fortschritt() const { return fortschritt_.get(); }

  std::array<QLabel*, 2 * Editor_Nachbarn> Text{};  // Text1 .. Text7, Text9 .. Text15
  QLineEdit* Edit8;
  QScrollBar* ScrollBar1;
  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *In_Ablage, *Aus_Ablage,
      *Zeilenanzeige;
  QPushButton *Einfuegen, *Verschieben_1, *Loeschen_1, *Kopieren_1, *Ueb_1, *Drucken_1;
  std::array<QPushButton*, 3> In_Ablage_{}, Aus_Ablage_{};  // In_Ablage_1 .. 3, Aus_Ablage_1 .. 3
  QCheckBox* CheckBox1;
  QPushButton *Suchen, *Weitersuchen;
  std::array<QPushButton*, 9> So_Zei_P{};  // So_Zei_P1 .. So_Zei_P9
  QPushButton *Von_1, *Bis_1, *Aus_1, *Hilfe_1, *Button1;
  QPushButton *Schliesen_Starten, *Starten_Haltepunkt, *Schliesen_1, *Abbruch;
  QPushButton *Anfang, *Minus_1, *Plus_1, *Ende;

 protected:
  void Fortschritt_zeigen() override;
  void Fortschritt_schliessen() override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* objekt, QEvent* e) override;

 private:
  // Runs a command of the editor, then shows its state; closes the window
  // when the command was a way out.
  void Befehl(const std::function<void()>& befehl);
  void Anzeigen();
  void Feld_bearbeitet(const QString& text);
  void Auswahl_geaendert();
  void Rad(int distanz);

  Zeileneditor logik_;
  Editormass mass_;
  std::unique_ptr<TForm3> fortschritt_;
  QEventLoop schleife_;
  bool fertig_ = false;
  int radrest_ = 0;
};

}  // namespace orvek::qt
