#include "consultation/qt/tform6.h"

#include <algorithm>
#include <map>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStyleFactory>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "platform/qt/drucker.h"
#include "platform/qt/qtext.h"
#include "store/globale.h"

namespace orvek::qt {

namespace {

// ---- colours, commands and their pictures -----------------------------------

const QColor Farbe_BtnFace(0xF0, 0xF0, 0xF0);
const QColor Farbe_Aqua(0x00, 0xFF, 0xFF);

struct Befehlsdaten {
  const char* name;      // object name stem: <name>_Schalter, <name>_Menue
  const char* tipp;      // tooltip (CP1252)
  const char* menue;     // menu caption (CP1252)
  const char* kurzwahl;  // shortcut
  const char* thema;     // icon theme name
  QStyle::StandardPixmap ersatz;
};
const std::array<Befehlsdaten, Befehl_Anzahl> befehle = {{
    {"Abbruch", "Sitzung abbrechen", "&Abbruch", "Ctrl+A", "process-stop", QStyle::SP_BrowserStop},
    {"Drucken", "Formular drucken", "&Drucken", "Ctrl+D", "document-print",
     QStyle::SP_DialogSaveButton},
    {"Datenbasis", "Datenbasis anzeigen", "Da&tenbasis", "Ctrl+I", "view-list-details",
     QStyle::SP_FileDialogDetailedView},
    {"Weiter", "Weiter", "&Weiter", "Ctrl+W", "go-next", QStyle::SP_ArrowForward},
    {"Kopieren", "Kopieren", "&Kopieren", "Ctrl+K", "edit-copy", QStyle::SP_FileDialogContentsView},
    {"Einfuegen", "Einf\xFCgen", "&Einf\xFCgen", "Ctrl+E", "edit-paste",
     QStyle::SP_DialogOpenButton},
    {"VideoSound", "Video- Sounddatei abspielen", "&Video/Sound", "Ctrl+V", "media-playback-start",
     QStyle::SP_MediaPlay},
}};

// Toolbar pictures for the commands the style has no picture of.
QIcon Gezeichnetes_Symbol(Befehl b) {
  QPixmap bild(64, 64);
  bild.fill(Qt::transparent);
  QPainter p(&bild);
  p.setRenderHint(QPainter::Antialiasing);
  const QPen rand(QColor(0x30, 0x30, 0x30), 3);
  auto seite = [&](QRectF r) {
    p.setPen(rand);
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 2));
    for (qreal y = r.top() + 10; y < r.bottom() - 4; y += 7)
      p.drawLine(QPointF(r.left() + 6, y), QPointF(r.right() - 6, y));
  };
  switch (b) {
    case Befehl_Drucken:
      seite(QRectF(18, 4, 28, 24));
      p.setPen(rand);
      p.setBrush(QColor(0x9a, 0xa4, 0xb0));
      p.drawRoundedRect(QRectF(6, 26, 52, 24), 4, 4);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(16, 42, 32, 18));
      p.setBrush(QColor(0x3c, 0xb0, 0x4c));
      p.drawEllipse(QRectF(47, 31, 6, 6));
      break;
    case Befehl_Datenbasis:
      p.setPen(rand);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(6, 8, 52, 48));
      p.setBrush(QColor(0x2b, 0x4f, 0x8c));
      p.drawRect(QRectF(6, 8, 52, 12));
      for (qreal y = 32; y < 56; y += 12) p.drawLine(QPointF(6, y), QPointF(58, y));
      p.drawLine(QPointF(26, 20), QPointF(26, 56));
      break;
    case Befehl_Kopieren:
      seite(QRectF(6, 4, 32, 40));
      seite(QRectF(24, 20, 32, 40));
      break;
    case Befehl_Einfuegen:
      p.setPen(rand);
      p.setBrush(QColor(0xc8, 0x9a, 0x5a));
      p.drawRoundedRect(QRectF(8, 8, 40, 50), 4, 4);
      p.setBrush(QColor(0x9a, 0xa4, 0xb0));
      p.drawRoundedRect(QRectF(18, 3, 20, 10), 3, 3);
      seite(QRectF(26, 22, 32, 38));
      break;
    default:
      break;
  }
  p.end();
  return QIcon(bild);
}

// ---- fonts and styles scaled to the screen ----------------------------------

QFont Bildschirmschrift(int M) {
  QFont f(QStringLiteral("Liberation Mono"));
  f.setStyleHint(QFont::Monospace);
  f.setPixelSize(orvek::Skaliert(Schrifthoehe, M));
  // Full hinting keeps the advance on whole pixels, so text stays on the
  // column grid.
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

// The style of a screen's controls at content scale M: check-box indicators
// and scroll bars grow with the text. One style per scale, kept for the
// program's life, since controls use their style until they are gone.
class Skalierter_Stil : public QProxyStyle {
 public:
  Skalierter_Stil(int M) : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), M_(M) {}
  int pixelMetric(PixelMetric metrik, const QStyleOption* option,
                  const QWidget* widget) const override {
    const int wert = QProxyStyle::pixelMetric(metrik, option, widget);
    switch (metrik) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
      case PM_ExclusiveIndicatorWidth:
      case PM_ExclusiveIndicatorHeight:
      case PM_ScrollBarExtent:
      case PM_ScrollBarSliderMin:
      case PM_CheckBoxLabelSpacing:
        return std::max(wert, orvek::Skaliert(wert, M_));
      default:
        return wert;
    }
  }

 private:
  int M_;
};

QStyle* Stil_fuer(int M) {
  static std::map<int, QStyle*> stile;
  QStyle*& stil = stile[M];
  if (!stil) stil = new Skalierter_Stil(M);
  return stil;
}

// ---- controls: background, memo text, pictures ------------------------------

void Hintergrund(QWidget* w, const QColor& farbe) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, farbe);
  p.setColor(QPalette::Window, farbe);
  p.setColor(QPalette::Button, farbe);
  p.setColor(QPalette::Text, Qt::black);
  p.setColor(QPalette::WindowText, Qt::black);
  p.setColor(QPalette::ButtonText, Qt::black);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

QString Memotext(const std::string& cp1252) {
  QString s = zu_qstring(cp1252);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

// The document's raw text: line breaks as paragraph or line separators,
// non-breaking blanks kept (toPlainText would turn them into blanks).
std::string Memotext_zurueck(QString s) {
  s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  s.replace(QChar::LineSeparator, QLatin1Char('\n'));
  std::string t = aus_qstring(s);
  std::string r;
  r.reserve(t.size() + 8);
  for (char c : t) {
    if (c == '\n') r += '\r';
    r += c;
  }
  return r;
}

// A picture control: the picture stretched to the bounds while painting.
// (QLabel's own stretching keeps a copy as large as the control.)
class Bildfeld : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), pixmap());
  }
};

// A picture decoded at the size it is shown (at most 2048 pixels a side,
// never above its own size), so that large pictures take little memory. A
// control without area only checks that the file can be read.
QPixmap Bild_laden(const std::string& pfad, QSize groesse, bool& lesbar) {
  QImageReader leser(QString::fromStdString(pfad));
  if (groesse.isEmpty()) {
    lesbar = leser.canRead();
    return {};
  }
  QSize ziel = groesse.boundedTo(QSize(2048, 2048));
  const QSize eigen = leser.size();
  if (eigen.isValid()) ziel = ziel.boundedTo(eigen);
  leser.setScaledSize(ziel);
  const QImage bild = leser.read();
  lesbar = !bild.isNull();
  return QPixmap::fromImage(bild);
}

}  // namespace

// ---- showing a screen -------------------------------------------------------

int Bildschirm_anzeigen(QWidget* besitzer) {
  TForm6 fenster(besitzer);
  QEventLoop schleife;
  QObject::connect(&fenster, &TForm6::geschlossen, &schleife, &QEventLoop::quit);
  fenster.show();
  fenster.activateWindow();
  fenster.raise();
  schleife.exec();
  return Taste;
}

// ---- building the window from the screen model ------------------------------

namespace {
Bildschirm::Umfeld Umfeld_ermitteln() {
  Bildschirm::Umfeld u;
  u.datenbasis_vorhanden = Datenbasis_oeffner_gesetzt();
  if (QScreen* s = QGuiApplication::primaryScreen()) {
    u.bildschirm_breite = s->size().width();
    u.bildschirm_hoehe = s->size().height();
  }
  return u;
}
}  // namespace

TForm6::TForm6(QWidget* besitzer) : TForm6(besitzer, Umfeld_ermitteln()) {}

TForm6::TForm6(QWidget* besitzer, const Bildschirm::Umfeld& umfeld)
    : QMainWindow(besitzer, Qt::Window), modell_(umfeld) {
  setObjectName(QStringLiteral("Form6"));
  setWindowModality(Qt::ApplicationModal);
  Aufbauen();
}

TForm6::~TForm6() = default;

QRect TForm6::Skaliert(const Rechteck& r) const {
  const int M = modell_.Mass.M;
  return QRect(orvek::Skaliert(r.links, M), orvek::Skaliert(r.oben, M),
               orvek::Skaliert(r.breite, M), orvek::Skaliert(r.hoehe, M));
}

void TForm6::Aufbauen() {
  const int M = modell_.Mass.M;
  // An empty title would show the program's name on X11: a blank shows none.
  setWindowTitle(modell_.Titel.empty() ? QStringLiteral(" ") : zu_qstring(modell_.Titel));

  auto* rollbereich = new QScrollArea(this);
  rollbereich->setObjectName(QStringLiteral("Rollbereich"));
  rollbereich->setFrameShape(QFrame::NoFrame);
  rollbereich->setWidgetResizable(false);
  rollbereich->setFocusPolicy(Qt::NoFocus);
  Hintergrund(rollbereich->viewport(), Qt::white);
  flaeche_ = new QWidget;
  flaeche_->setObjectName(QStringLiteral("Flaeche"));
  Hintergrund(flaeche_, Qt::white);
  const QFont schrift = Bildschirmschrift(M);

  // Screen text: labels on the grid, transparent, as wide as their text.
  for (int i = 1; i <= Bildschirmzeilen; ++i) {
    auto* l = new QLabel(flaeche_);
    l->setObjectName(QStringLiteral("text%1").arg(i));
    l->setFont(schrift);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setContentsMargins(0, 0, 0, 0);
    l->setAutoFillBackground(false);
    const QString t = zu_qstring(modell_.Beschriftung[i]);
    l->setText(t);
    const QRect r = Skaliert({Raster_Links, Raster_Oben + Zeilenhoehe * (i - 1), 0, Zeilenhoehe});
    l->setGeometry(r.x(), r.y(), QFontMetrics(schrift).horizontalAdvance(t), r.height());
    text_[i] = l;
  }

  Bilder_aufbauen(flaeche_);
  Werkzeug_aufbauen(flaeche_);
  Felder_aufbauen(flaeche_);
  Tabfolge_setzen();

  // The scrolled area covers the design's client area and every control.
  QRect umfang(QPoint(0, 0),
               QSize(orvek::Skaliert(Entwurf_Breite, M), orvek::Skaliert(Entwurf_Hoehe, M)));
  for (QWidget* w : flaeche_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (!w->isHidden()) umfang |= w->geometry();
  flaeche_->resize(umfang.size());
  rollbereich->setWidget(flaeche_);
  QStyle* stil = Stil_fuer(M);
  rollbereich->horizontalScrollBar()->setStyle(stil);
  rollbereich->verticalScrollBar()->setStyle(stil);
  for (QWidget* w : flaeche_->findChildren<QWidget*>())
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QScrollBar*>(w)) w->setStyle(stil);
  rollbereich->horizontalScrollBar()->setSingleStep(orvek::Skaliert(4, M));
  rollbereich->verticalScrollBar()->setSingleStep(orvek::Skaliert(4, M));
  setCentralWidget(rollbereich);

  move(25, 0);
  resize(modell_.Mass.breite, modell_.Mass.hoehe);
}

// Pictures lie above the screen text and below the toolbar and the field
// controls, later slots above earlier ones: they are made in that order.
void TForm6::Bilder_aufbauen(QWidget* flaeche) {
  for (int k = 1; k <= Anzahl_Bilder; ++k) {
    const Bildsteuerung& b = modell_.Bild[k];
    auto* l = new Bildfeld(flaeche);
    l->setObjectName(QStringLiteral("Image%1").arg(Bild_Nr[k]));
    l->setGeometry(Skaliert(b.lage));
    bool lesbar = false;
    if (b.sichtbar) {
      const QPixmap bild = Bild_laden(b.datei, l->size(), lesbar);
      if (!bild.isNull()) l->setPixmap(bild);
    }
    // A picture that cannot be decoded leaves its slot empty.
    l->setVisible(b.sichtbar && lesbar);
    bild_[k] = l;
  }
}

void TForm6::Werkzeug_aufbauen(QWidget* flaeche) {
  const int M = modell_.Mass.M;
  auto* panel = new QWidget(flaeche);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setGeometry(0, 0, orvek::Skaliert(Entwurf_Breite, M), orvek::Skaliert(25, M));

  QMenu* formular = menuBar()->addMenu(QStringLiteral("&Formular"));
  formular->setObjectName(QStringLiteral("Formular"));
  // Ctrl+F opens the menu.
  auto* menue_oeffnen = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
  connect(menue_oeffnen, &QShortcut::activated, this,
          [this, formular] { menuBar()->setActiveAction(formular->menuAction()); });

  for (int b = 0; b < Befehl_Anzahl; ++b) {
    const Befehlsdaten& d = befehle[b];
    const Werkzeugknopf& w = modell_.Werkzeug[b];
    auto* knopf = new QToolButton(panel);
    knopf->setObjectName(QString::fromLatin1(d.name) + QStringLiteral("_Schalter"));
    knopf->setToolTip(zu_qstring(d.tipp));
    knopf->setFocusPolicy(Qt::NoFocus);
    knopf->setAutoRaise(true);
    const bool gezeichnet = b == Befehl_Drucken || b == Befehl_Datenbasis || b == Befehl_Kopieren ||
                            b == Befehl_Einfuegen;
    knopf->setIcon(QIcon::fromTheme(QString::fromLatin1(d.thema),
                                    gezeichnet ? Gezeichnetes_Symbol(static_cast<Befehl>(b))
                                               : style()->standardIcon(d.ersatz)));
    knopf->setIconSize(QSize(orvek::Skaliert(18, M), orvek::Skaliert(18, M)));
    knopf->setGeometry(orvek::Skaliert(w.x, M), 0, orvek::Skaliert(25, M), orvek::Skaliert(25, M));
    knopf->setVisible(w.angeboten);
    knopf_[b] = knopf;

    auto* aktion = new QAction(zu_qstring(d.menue), this);
    aktion->setObjectName(QString::fromLatin1(d.name) + QStringLiteral("_Menue"));
    aktion->setShortcut(QKeySequence(QString::fromLatin1(d.kurzwahl)));
    aktion->setShortcutContext(Qt::WindowShortcut);
    // A command the screen does not offer is not reachable at all: the
    // invisible, disabled action fires no shortcut.
    aktion->setVisible(w.angeboten);
    aktion->setEnabled(w.angeboten);
    formular->addAction(aktion);
    menue_[b] = aktion;
    connect(knopf, &QToolButton::clicked, aktion, &QAction::trigger);
  }
  connect(menue_[Befehl_Abbruch], &QAction::triggered, this, [this] { AbbruchClick(); });
  connect(menue_[Befehl_Drucken], &QAction::triggered, this, [this] { DruckenClick(); });
  connect(menue_[Befehl_Datenbasis], &QAction::triggered, this, [this] { DialogClick(); });
  connect(menue_[Befehl_Weiter], &QAction::triggered, this, [this] { WeiterClick(0); });
  connect(menue_[Befehl_Kopieren], &QAction::triggered, this, [this] { In_AblageClick(); });
  connect(menue_[Befehl_Einfuegen], &QAction::triggered, this, [this] { Aus_AblageClick(); });
  connect(menue_[Befehl_VideoSound], &QAction::triggered, this, [this] { VideoSoundClick(); });
  // Whether the window that takes the activation away is a message box: the
  // media play again when the activation comes back from another window of
  // the program (the trace window), not from a message box.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
    if (!w || w == windowHandle()) return;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t->windowHandle() == w) nach_meldung_ = qobject_cast<QMessageBox*>(t) != nullptr;
  });
}

void TForm6::Felder_aufbauen(QWidget* flaeche) {
  const QFont schrift = Bildschirmschrift(modell_.Mass.M);
  auto vorbereiten = [&](QWidget* w, const QString& name, const Feldsteuerung& f) {
    w->setObjectName(name);
    w->setFont(schrift);
    w->setGeometry(Skaliert(f.lage));
    w->setVisible(f.sichtbar);
    w->installEventFilter(this);
  };

  for (int k = 1; k <= Anzahl_Edit; ++k) {
    const Feldsteuerung& f = modell_.Edit[k];
    auto* e = new QLineEdit(flaeche);
    vorbereiten(e, QStringLiteral("Edit%1").arg(k), f);
    e->setFrame(false);
    e->setTextMargins(0, 0, 0, 0);
    e->setReadOnly(f.nur_lesen);
    Hintergrund(e, f.nur_lesen ? Farbe_Aqua : Farbe_BtnFace);
    e->setText(zu_qstring(f.text));
    e->setCursorPosition(0);
    edit_[k] = e;
  }
  for (int k = 1; k <= Anzahl_Memo; ++k) {
    const Feldsteuerung& f = modell_.Memo[k];
    auto* m = new QPlainTextEdit(flaeche);
    vorbereiten(m, QStringLiteral("Memo%1").arg(k), f);
    m->setFrameShape(QFrame::NoFrame);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setTabChangesFocus(false);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setReadOnly(f.nur_lesen);
    Hintergrund(m, f.nur_lesen ? Farbe_Aqua : Farbe_BtnFace);
    m->document()->setDocumentMargin(0);
    m->setPlainText(Memotext(f.text));
    memo_[k] = m;
  }
  for (int k = 1; k <= Anzahl_Schalter; ++k) {
    const Feldsteuerung& f = modell_.S[k];
    auto* s = new QPushButton(flaeche);
    vorbereiten(s, QStringLiteral("S%1").arg(k), f);
    s->setAutoDefault(false);
    s->setText(zu_qstring(f.text));
    if (!f.glyphe.empty()) {
      const QPixmap bild(QString::fromStdString(f.glyphe));
      if (!bild.isNull()) {
        s->setIcon(QIcon(bild));
        s->setIconSize(bild.size());
      }
    }
    connect(s, &QPushButton::clicked, this, [this, k] { WeiterClick(k); });
    schalter_[k] = s;
  }
  for (int k = 1; k <= Anzahl_Checkbox; ++k) {
    const Feldsteuerung& f = modell_.CheckBox[k];
    auto* c = new QCheckBox(flaeche);
    vorbereiten(c, QStringLiteral("CheckBox%1").arg(k), f);
    Hintergrund(c, Farbe_BtnFace);
    c->setText(zu_qstring(f.text));
    c->setChecked(f.angekreuzt);
    checkbox_[k] = c;
  }
  for (int k = 1; k <= Anzahl_Listbox; ++k) {
    const Feldsteuerung& f = modell_.ListBox[k];
    auto* l = new QListWidget(flaeche);
    vorbereiten(l, QStringLiteral("ListBox%1").arg(k), f);
    l->setFrameShape(QFrame::NoFrame);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setUniformItemSizes(true);
    l->setTextElideMode(Qt::ElideNone);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Hintergrund(l, Farbe_BtnFace);
    const int hoehe = orvek::Skaliert(Zeilenhoehe, modell_.Mass.M);
    for (const std::string& eintrag : f.eintraege) {
      auto* item = new QListWidgetItem(zu_qstring(eintrag), l);
      item->setSizeHint(QSize(0, hoehe));
    }
    if (f.auswahl >= 1 && f.auswahl <= l->count()) {
      l->setCurrentRow(f.auswahl - 1);
    } else {
      l->setCurrentRow(-1);
      l->clearSelection();
    }
    listbox_[k] = l;
  }
}

void TForm6::Tabfolge_setzen() {
  std::vector<QWidget*> folge;
  for (int k = 1; k <= 30; ++k) folge.push_back(edit_[k]);
  for (int k = 1; k <= Anzahl_Checkbox; ++k) folge.push_back(checkbox_[k]);
  for (int k = 1; k <= Anzahl_Listbox; ++k) folge.push_back(listbox_[k]);
  for (int k = 1; k <= Anzahl_Schalter; ++k) folge.push_back(schalter_[k]);
  for (int k = 1; k <= Anzahl_Memo; ++k) folge.push_back(memo_[k]);
  for (int k = 31; k <= Anzahl_Edit; ++k) folge.push_back(edit_[k]);
  for (size_t i = 1; i < folge.size(); ++i) QWidget::setTabOrder(folge[i - 1], folge[i]);
  // The window opens with the focus in Edit1.
  if (modell_.Edit[1].sichtbar) edit_[1]->setFocus(Qt::OtherFocusReason);
}

// ---- buttons and menu commands ----------------------------------------------

void TForm6::Uebernehmen() {
  for (int k = 1; k <= Anzahl_Edit; ++k) modell_.Edit[k].text = aus_qstring(edit_[k]->text());
  for (int k = 1; k <= Anzahl_Memo; ++k)
    modell_.Memo[k].text = Memotext_zurueck(memo_[k]->document()->toRawText());
  for (int k = 1; k <= Anzahl_Checkbox; ++k)
    modell_.CheckBox[k].angekreuzt = checkbox_[k]->isChecked();
  for (int k = 1; k <= Anzahl_Listbox; ++k) {
    QListWidget* l = listbox_[k];
    const auto gewaehlt = l->selectedItems();
    modell_.ListBox[k].auswahl = gewaehlt.isEmpty() ? 0 : l->row(gewaehlt.first()) + 1;
  }
}

void TForm6::WeiterClick(int schalter) {
  Uebernehmen();
  modell_.Weiter(schalter);
  close();
}

void TForm6::AbbruchClick() {
  if (modell_.Abbruch_fragen())
    close();
  else
    Focus_Setzen();
}

void TForm6::DruckenClick() {
  if (!Bild_drucken(centralWidget()->grab().toImage()))
    plattform::dialoge().Meldung(plattform::Druck_nicht_moeglich, "Fehlermeldung",
                                 plattform::Warnbox);
  Focus_Setzen();
}

void TForm6::DialogClick() {
  Datenbasis_oeffnen(this);
  Focus_Setzen();
}

void TForm6::In_AblageClick() {
  QWidget* fokus = QApplication::focusWidget();
  if (auto* e = qobject_cast<QLineEdit*>(fokus); e && e->window() == this) e->copy();
  if (auto* m = qobject_cast<QPlainTextEdit*>(fokus); m && m->window() == this) m->copy();
}

void TForm6::Aus_AblageClick() {
  QWidget* fokus = QApplication::focusWidget();
  if (auto* e = qobject_cast<QLineEdit*>(fokus); e && e->window() == this && !e->isReadOnly())
    e->paste();
  if (auto* m = qobject_cast<QPlainTextEdit*>(fokus); m && m->window() == this && !m->isReadOnly())
    m->paste();
}

void TForm6::VideoSoundClick() {
  Video_Sound();
  Focus_Setzen();
}

void TForm6::Video_Sound() {
  if (spielt_) return;
  spielt_ = true;
  // Complete on the screen before the media blocks the window.
  repaint();
  modell_.Video_Sound();
  spielt_ = false;
}

// ---- focus, closing and keys ------------------------------------------------

void TForm6::Focus_Setzen() {
  if (modell_.Fokus_auf_S1()) schalter_[1]->setFocus(Qt::OtherFocusReason);
}

void TForm6::closeEvent(QCloseEvent* ereignis) {
  if (!modell_.Schliessen_erlaubt()) {
    ereignis->ignore();
    Focus_Setzen();
    return;
  }
  ereignis->accept();
  emit geschlossen();
}

bool TForm6::event(QEvent* ereignis) {
  if (ereignis->type() == QEvent::WindowActivate) {
    modell_.Abbruch = false;
    Focus_Setzen();
    // The screen's media play after the activation, never inside its
    // handler.
    if (modell_.Angeboten(Befehl_VideoSound) && !spielt_ && !nach_wiedergabe_ && !nach_meldung_)
      QTimer::singleShot(0, this, [this] {
        if (isVisible() && !modell_.Abbruch) Video_Sound();
      });
    nach_wiedergabe_ = false;
    nach_meldung_ = false;
  } else if (ereignis->type() == QEvent::WindowDeactivate && spielt_) {
    nach_wiedergabe_ = true;
  }
  return QMainWindow::event(ereignis);
}

bool TForm6::eventFilter(QObject* objekt, QEvent* ereignis) {
  // The focused screen button always shows its focus (Enter presses it),
  // not only after the focus was moved with Tab.
  if (ereignis->type() == QEvent::FocusIn && qobject_cast<QPushButton*>(objekt))
    setAttribute(Qt::WA_KeyboardFocusChange);
  // Enter presses the focused screen button, as Space does. A held key's
  // repeats press nothing, so that they cannot go on past the next screen.
  if (ereignis->type() == QEvent::KeyPress) {
    auto* taste = static_cast<QKeyEvent*>(ereignis);
    auto* schalter = qobject_cast<QPushButton*>(objekt);
    if (schalter && (taste->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter)) {
      if (!taste->isAutoRepeat()) schalter->click();
      return true;
    }
  }
  // Menu shortcuts win over the keys of the focused control (Ctrl+A, Ctrl+E,
  // ... in an edit field): the control does not get to claim the key.
  if (ereignis->type() == QEvent::ShortcutOverride) {
    auto* taste = static_cast<QKeyEvent*>(ereignis);
    const QKeySequence folge(taste->keyCombination());
    for (QAction* a : menue_) {
      if (a && a->isVisible() && a->isEnabled() && a->shortcut() == folge) {
        ereignis->ignore();
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(objekt, ereignis);
}

}  // namespace orvek::qt
