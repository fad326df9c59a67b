/*
 * Shows the Datenbasis window: a title, the listing lines with a highlighted middle line, three
 * watched variables and a scroll bar, all read from the Datenbasis in modell_. Each user action
 * calls one model method and then Aktualisieren, which rewrites every widget from the model. Keys
 * arrive through Edit_Hilf, a zero-size edit field that is given focus again after each update,
 * and the wheel is routed from every child to wheelEvent. Ausfuehren blocks in schleife_ until
 * closeEvent quits it. massstab_ holds the scale in ten-thousandths.
 */
#include "shell/qt/tform7.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/qt/qtext.h"
#include "platform/qt/randsymbole.h"
#include "shell/qt/tform1.h"
#include "store/zahl.h"

namespace orvek::qt {

namespace {

const QColor Farbe_3DLight(0xE3, 0xE3, 0xE3);
const QColor Farbe_Silber(0xC0, 0xC0, 0xC0);

// The client area the window is scaled for: the main window's (without its
// menu bar), or the primary screen's when there is no main window.
QSize Bezugsflaeche() {
  if (Form1) {
    int hoehe = Form1->height();
    // The menu bar's height is subtracted only while it is shown.
    if (QWidget* menue = Form1->menuWidget(); menue && !menue->isHidden())
      hoehe -= menue->sizeHint().height();
    return QSize(Form1->width(), hoehe);
  }
  if (QScreen* s = QGuiApplication::primaryScreen()) return s->size();
  return QSize(800, 600);
}

void Farbe_setzen(QWidget* w, const QColor& farbe) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, farbe);
  p.setColor(QPalette::WindowText, Qt::black);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// Returns 0 for keys the model does not handle; eventFilter treats 0 as "pass on".
int Taste_als_code(int taste) {
  switch (taste) {
    case Qt::Key_PageUp:
      return Taste_Bild_hoch;
    case Qt::Key_PageDown:
      return Taste_Bild_runter;
    case Qt::Key_Up:
      return Taste_Pfeil_hoch;
    case Qt::Key_Down:
      return Taste_Pfeil_runter;
    default:
      return 0;
  }
}

}  // namespace

// massstab_ is in units of 1/10000. For example, 15000 turns S(12) into Runden_ganz(18.0) = 18.
int TForm7::S(int v) const { return static_cast<int>(Runden_ganz(v * (massstab_ / 10000.0))); }

TForm7::TForm7(QWidget* besitzer)
    : QWidget(besitzer) {
  Ohne_Randsymbole(this);
  setObjectName(QStringLiteral("Form7"));
  setWindowTitle(QStringLiteral("Datenbasis"));
  Farbe_setzen(this, Qt::white);

  const QSize bezug = Bezugsflaeche();
  massstab_ = Datenbasis_Massstab(bezug.width(), bezug.height());
  move(25, 0);
  // The design size is 600x480, scaled the same way as S.
  setFixedSize(static_cast<int>(Runden_ganz(massstab_ * 600 / 10000.0)),
               static_cast<int>(Runden_ganz(massstab_ * 480 / 10000.0)));

  QFont zeilenschrift(QStringLiteral("Liberation Mono"));
  zeilenschrift.setStyleHint(QFont::Monospace);
  zeilenschrift.setPixelSize(S(12));
  zeilenschrift.setBold(true);
  // Full hinting keeps every column on whole pixels.
  zeilenschrift.setHintingPreference(QFont::PreferFullHinting);
  QFont titelschrift = zeilenschrift;
  titelschrift.setPixelSize(S(16));
  titelschrift.setUnderline(true);
  QFont knopfschrift = font();
  knopfschrift.setPixelSize(S(13));

  auto knopf = [&](const QString& name, const QString& beschriftung, QRect r) {
    auto* b = new QPushButton(beschriftung, this);
    b->setObjectName(name);
    b->setFont(knopfschrift);
    b->setGeometry(S(r.x()), S(r.y()), S(r.width()), S(r.height()));
    b->setAutoDefault(false);
    // A click leaves the keys with the listing.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
  };
  Abbruch = knopf(QStringLiteral("Abbruch"), QStringLiteral("Zur\u00FCck zum Programm"),
                  QRect(387, 400, 185, 31));
  connect(Abbruch, &QPushButton::clicked, this, &TForm7::AbbruchClick);

  auto beschriftung = [&](const QString& name, const QFont& schrift) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setFont(schrift);
    l->setTextFormat(Qt::PlainText);
    l->setContentsMargins(0, 0, 0, 0);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
  };
  // Listing labels use indices 1 to Datenbasis_Zeilen, matching the model's Zeilen; index 0 stays
  // unused.
  for (int i = 1; i <= Datenbasis_Zeilen; ++i) {
    QLabel* l = beschriftung(QStringLiteral("text%1").arg(i), zeilenschrift);
    text[static_cast<size_t>(i)] = l;
  }

  Edit_Hilf = new QLineEdit(this);
  Edit_Hilf->setObjectName(QStringLiteral("Edit_Hilf"));
  // Zero size makes the field invisible while it still receives focus and therefore keys.
  Edit_Hilf->setGeometry(0, 0, 0, 0);

  ScrollBar1 = new QScrollBar(Qt::Vertical, this);
  ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
  ScrollBar1->setGeometry(S(555), S(24), S(17), S(264));
  ScrollBar1->setFocusPolicy(Qt::NoFocus);
  connect(ScrollBar1, &QScrollBar::valueChanged, this, [this](int wert) {
    // setzt_rollbalken_ is raised while Aktualisieren sets range and value, so those changes do
    // not feed back into Rollbalken.
    if (setzt_rollbalken_) return;
    modell_.Rollbalken(wert);
    Aktualisieren();
  });

  // Label[1] is the title; Labels 2 to 4 hold the watched names and 5 to 7 their values, all on
  // silver.
  Label[1] = beschriftung(QStringLiteral("Label1"), titelschrift);
  for (int k = 2; k <= 7; ++k) {
    QLabel* l = beschriftung(QStringLiteral("Label%1").arg(k), zeilenschrift);
    Farbe_setzen(l, Farbe_Silber);
    Label[static_cast<size_t>(k)] = l;
  }

  Umschalten =
      knopf(QStringLiteral("Umschalten"), QStringLiteral("Umschalten"), QRect(5, 400, 185, 34));
  connect(Umschalten, &QPushButton::clicked, this, &TForm7::UmschaltenClick);
  Haltepunkt_loeschen = knopf(QStringLiteral("Haltepunkt_loeschen"),
                              QStringLiteral("Haltepunkt l\u00F6schen"), QRect(196, 400, 185, 34));
  connect(Haltepunkt_loeschen, &QPushButton::clicked, this, &TForm7::Haltepunkt_loeschenClick);

  // The watched variables: names at 25, values at 250.
  for (int k = 1; k <= 3; ++k) {
    // For k = 1, Label2 and Label5 share the row at 310; k = 3 gives 340. These texts are set only
    // here, and Aktualisieren does not change them.
    QLabel* name = Label[static_cast<size_t>(k + 1)];
    QLabel* wert = Label[static_cast<size_t>(k + 4)];
    name->setText(zu_qstring(modell_.Name[static_cast<size_t>(k)]));
    wert->setText(zu_qstring(modell_.Wert[static_cast<size_t>(k)]));
    const int oben = 310 + 15 * (k - 1);
    for (auto [l, links] : {std::pair{name, 25}, std::pair{wert, 250}})
      l->setGeometry(S(links), S(oben), l->fontMetrics().horizontalAdvance(l->text()), S(15));
  }
  // The wheel moves the listing wherever the pointer is.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  Aktualisieren();
}

TForm7::~TForm7() = default;

void TForm7::Aktualisieren() {
  const Datenbasis& m = modell_;
  // Each line's width fits its text, at y = 30 + 15 × (i − 1) design units.
  for (int i = 1; i <= Datenbasis_Zeilen; ++i) {
    QLabel* l = text[static_cast<size_t>(i)];
    l->setText(zu_qstring(m.Zeilen[static_cast<size_t>(i)]));
    l->setGeometry(S(5), S(30 + 15 * (i - 1)), l->fontMetrics().horizontalAdvance(l->text()),
                   S(15));
  }
  QLabel* mitte = text[Datenbasis_Mitte];
  // When the middle line is unused, turning autofill off lets the white window show through
  // instead of the highlight.
  if (m.Mitte_belegt) {
    Farbe_setzen(mitte, Farbe_3DLight);
  } else {
    mitte->setAutoFillBackground(false);
  }
  Label[1]->setText(zu_qstring(m.Titel));
  Label[1]->setGeometry(S(128), S(2), Label[1]->fontMetrics().horizontalAdvance(Label[1]->text()),
                        Label[1]->fontMetrics().height());
  setzt_rollbalken_ = true;
  ScrollBar1->setRange(m.Rollbalken_min, m.Rollbalken_max);
  ScrollBar1->setValue(m.Rollbalken_position);
  setzt_rollbalken_ = false;
  Haltepunkt_loeschen->setEnabled(m.Haltepunkt_aktiv);
  // Focus returns to Edit_Hilf after each update, so arrow and page keys keep reaching the filter.
  Edit_Hilf->setFocus(Qt::OtherFocusReason);
}

void TForm7::Ausfuehren() {
  setWindowModality(Qt::ApplicationModal);
  modell_.Anzeigen();
  Aktualisieren();
  show();
  activateWindow();
  raise();
  Edit_Hilf->setFocus(Qt::OtherFocusReason);
  // The window takes the arrow, whatever cursor the paused run has set.
  const bool zeiger = QApplication::overrideCursor() != nullptr;
  // The arrow is pushed only when the run has an override cursor of its own; restoreOverrideCursor
  // later removes exactly that one.
  if (zeiger) QApplication::setOverrideCursor(Qt::ArrowCursor);
  // Returns when closeEvent, reached either through Abbruch or the window manager, quits the loop.
  schleife_.exec();
  if (zeiger) QApplication::restoreOverrideCursor();
  hide();
}

void TForm7::AbbruchClick() { close(); }

void TForm7::UmschaltenClick() {
  modell_.Umschalten();
  Aktualisieren();
}

void TForm7::Haltepunkt_loeschenClick() {
  modell_.Haltepunkt_loeschen();
  Aktualisieren();
}

void TForm7::closeEvent(QCloseEvent* e) {
  // The window manager's close returns to the run as the button does.
  e->accept();
  schleife_.quit();
}

void TForm7::wheelEvent(QWheelEvent* e) {
  modell_.Rad(e->angleDelta().y());
  Aktualisieren();
  e->accept();
}

bool TForm7::eventFilter(QObject* objekt, QEvent* e) {
  if (objekt == Edit_Hilf && e->type() == QEvent::KeyPress) {
    // A key the model handles moves the listing, and the key still goes to the field.
    if (const int code = Taste_als_code(static_cast<QKeyEvent*>(e)->key())) {
      modell_.Taste(code);
      Aktualisieren();
    }
    return false;  // the key still reaches the edit field
  }
  // A wheel on any child goes to wheelEvent, so the pointer's position does not matter.
  if (e->type() == QEvent::Wheel) {
    wheelEvent(static_cast<QWheelEvent*>(e));
    return true;
  }
  if (e->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
    // A left press on listing line i passes the 1-based number i to the model.
    for (int i = 1; i <= Datenbasis_Zeilen; ++i) {
      if (objekt == text[static_cast<size_t>(i)]) {
        modell_.Zeile_geklickt(i);
        Aktualisieren();
        return true;
      }
    }
    if (objekt == Label[1]) return true;  // the title moves nothing
  }
  return QWidget::eventFilter(objekt, e);
}

void Datenbasis_anzeigen(QWidget* besitzer) {
  // The window lives on the stack; the function returns once the window has been closed and
  // hidden.
  TForm7 fenster(besitzer);
  fenster.Ausfuehren();
}

}  // namespace orvek::qt
