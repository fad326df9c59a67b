#include "platform/qt/qtplattform.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDateTime>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <chrono>

#include "platform/qt/druckeinrichtung.h"
#include "platform/qt/qtext.h"
#include "platform/qt/randsymbole.h"
#include "platform/qt/vektorregister.h"
#include "store/dateischutz.h"

namespace orvek::qt {

using namespace plattform;

Qtplattform::Qtplattform() {
  dienste() = Dienste{this, this, this, this, this, this, this, this,
                      this, &drucker_, this, &Sqlite_datenbank(), &medien_, this};
  // While a file's lock is waited for, the windows keep painting; their
  // input waits. A run sets a hook of its own that also takes its abort.
  Sperrwarten_setzen([] {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
  });
}

Qtplattform::~Qtplattform() {
  Sperrwarten_setzen({});
  Standarddienste();
}

namespace {

QString Meldungstext(const std::string& text) {
  QString t = zu_qstring(text);
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return t;
}

}  // namespace

int Titelbreite(const QString& titel) {
  const QFont schrift = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  // The title bar's buttons and margins take about this much beside the text.
  constexpr int Rahmen = 140;
  return QFontMetrics(schrift).horizontalAdvance(titel) + Rahmen;
}

void Vorgangsfenster_einrichten(QWidget& fenster, const QString& objektname, int breite, int hoehe,
                                QPoint ort) {
  Ohne_Randsymbole(&fenster);
  fenster.setObjectName(objektname);
  fenster.setWindowTitle(QStringLiteral("Vorgangsfenster"));
  fenster.setAutoFillBackground(true);
  QPalette pal = fenster.palette();
  pal.setColor(QPalette::Window, Qt::white);
  fenster.setPalette(pal);
  // Wide enough for the window manager to show the whole caption.
  fenster.setFixedSize(std::max(breite, Titelbreite(fenster.windowTitle())), hoehe);
  fenster.move(ort);
}

void Breite_fuer_Titel(QMessageBox& box) {
  // Several questions stand only in the caption: the box must not be so
  // narrow that the window manager elides it.
  auto* raster = qobject_cast<QGridLayout*>(box.layout());
  if (!raster) return;
  raster->addItem(new QSpacerItem(Titelbreite(box.windowTitle()), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Expanding),
                  raster->rowCount(), 0, 1, raster->columnCount());
}

std::unique_ptr<QMessageBox> Meldungsbox_erstellen(const std::string& text,
                                                  const std::string& titel, unsigned flags) {
  auto box = std::make_unique<QMessageBox>();
  box->setWindowModality(Qt::ApplicationModal);
  // After the modality, which gives a message box plain dialog flags again.
  Nur_Schliessknopf(box.get());
  box->setWindowTitle(zu_qstring(titel));
  // Text from a knowledge base or a user: never read as markup.
  box->setTextFormat(Qt::PlainText);
  box->setText(Meldungstext(text));
  switch (flags & 0xF0) {
    case MB_ICONHAND:
      box->setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box->setIcon(QMessageBox::Question);
      break;
    case MB_ICONEXCLAMATION:
      box->setIcon(QMessageBox::Warning);
      break;
    case MB_ICONASTERISK:
      box->setIcon(QMessageBox::Information);
      break;
    default:
      box->setIcon(QMessageBox::NoIcon);
      break;
  }
  switch (flags & 0xF) {
    case MB_YESNO: {
      auto* ja = box->addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
      box->setEscapeButton(box->addButton(QStringLiteral("&Nein"), QMessageBox::NoRole));
      box->setDefaultButton(ja);
      break;
    }
    case MB_OKCANCEL: {
      auto* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      box->setEscapeButton(box->addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole));
      box->setDefaultButton(ok);
      break;
    }
    default: {
      auto* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      box->setDefaultButton(ok);
      box->setEscapeButton(ok);
      break;
    }
  }
  Breite_fuer_Titel(*box);
  return box;
}

int Qtplattform::Meldung(const std::string& text, const std::string& titel, unsigned flags) {
  auto box = Meldungsbox_erstellen(text, titel, flags);
  // A message box shows the arrow, whatever cursor the run has set.
  const bool zeiger = QApplication::overrideCursor() != nullptr;
  if (zeiger) QApplication::setOverrideCursor(Qt::ArrowCursor);
  box->exec();
  if (zeiger) QApplication::restoreOverrideCursor();
  // The close button answers as the escape button.
  auto* geklickt = box->clickedButton();
  switch (geklickt ? box->buttonRole(geklickt) : QMessageBox::InvalidRole) {
    case QMessageBox::YesRole: return ID_YES;
    case QMessageBox::NoRole: return ID_NO;
    case QMessageBox::RejectRole: return ID_CANCEL;
    default: return (flags & 0xF) == MB_YESNO ? ID_NO : ID_OK;
  }
}

uint64_t Qtplattform::Ticks() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Zeitpunkt Qtplattform::Jetzt() {
  const QDateTime jetzt = QDateTime::currentDateTime();
  const QDate d = jetzt.date();
  const QTime t = jetzt.time();
  Zeitpunkt z;
  z.jahr = d.year();
  z.monat = d.month();
  z.tag = d.day();
  z.stunde = t.hour();
  z.minute = t.minute();
  z.sekunde = t.second();
  z.millisekunde = t.msec();
  z.wochentag = d.dayOfWeek() % 7 + 1;  // Qt: Monday 1 .. Sunday 7
  return z;
}

void Qtplattform::Schlafen(uint32_t millisekunden) { QThread::msleep(millisekunden); }

void Qtplattform::Piep() { QApplication::beep(); }

void Qtplattform::Sanduhr() {
  if (QApplication::overrideCursor())
    QApplication::changeOverrideCursor(Qt::WaitCursor);
  else
    QApplication::setOverrideCursor(Qt::WaitCursor);
  // Long work follows.
  Vektorregister_freigeben();
}

void Qtplattform::Pfeil() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void Qtplattform::Eine_verarbeiten() {
  // A run calls this once per rule: the event loop runs at most every few
  // milliseconds, which keeps the abort button as quick as before without
  // spending most of a large run in it. Whatever window work happened since
  // the last call, the next rule runs with clear vector registers.
  using namespace std::chrono;
  Vektorregister_freigeben();
  const auto jetzt = steady_clock::now();
  if (jetzt - letzte_verarbeitung_ < milliseconds(Pumpenabstand_ms)) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  Vektorregister_freigeben();
  letzte_verarbeitung_ = steady_clock::now();
}

QStringList Namensfilter(const std::string& filter) {
  const QStringList teile = zu_qstring(filter).split(QLatin1Char('|'));
  QStringList ergebnis;
  for (qsizetype i = 0; i + 1 < teile.size(); i += 2) {
    QStringList muster = teile[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& m : muster) {
      m = m.trimmed();
      if (m == QLatin1String("*.*")) m = QStringLiteral("*");
    }
    ergebnis << teile[i].trimmed() + QStringLiteral(" (") + muster.join(QLatin1Char(' ')) +
                    QLatin1Char(')');
  }
  return ergebnis;
}

std::unique_ptr<QFileDialog> Dateidialog_erstellen(const Dateiauswahl& auswahl, bool speichern) {
  auto dialog = std::make_unique<QFileDialog>(nullptr, zu_qstring(auswahl.titel));
  dialog->setWindowModality(Qt::ApplicationModal);
  // GTK's dialog compares filters case-sensitively; Qt's own does not.
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog->setAcceptMode(speichern ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(speichern ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog->setLabelText(QFileDialog::Accept,
                       speichern ? QStringLiteral("&Speichern") : QStringLiteral("\u00D6&ffnen"));
  dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
  dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
  dialog->setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
  dialog->setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
  const QStringList filter = Namensfilter(auswahl.filter);
  if (!filter.isEmpty()) dialog->setNameFilters(filter);
  if (!auswahl.ordner.empty()) dialog->setDirectory(QString::fromStdString(auswahl.ordner));
  if (!auswahl.dateiname.empty()) dialog->selectFile(QString::fromStdString(auswahl.dateiname));
  return dialog;
}

namespace {

std::string Dateidialog(const Dateiauswahl& auswahl, bool speichern) {
  auto dialog = Dateidialog_erstellen(auswahl, speichern);
  const bool zeiger = QApplication::overrideCursor() != nullptr;
  if (zeiger) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int ergebnis = dialog->exec();
  if (zeiger) QApplication::restoreOverrideCursor();
  if (ergebnis != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
  return dialog->selectedFiles().first().toStdString();
}

}  // namespace

std::string Qtplattform::Oeffnen(const Dateiauswahl& auswahl) {
  return Dateidialog(auswahl, false);
}

std::string Qtplattform::Speichern(const Dateiauswahl& auswahl) {
  return Dateidialog(auswahl, true);
}

namespace {

// xdg-open's search for a program takes a fraction of a second. A handler
// still running after this shows the target: without a desktop of its own
// xdg-open runs the viewer in the foreground until the viewer is closed.
constexpr int Handler_frist_ms = 2000;

// xdg-open on the target: one argument, no shell, so that names with blanks
// or "&" reach it as they are. Its search writes a line for every program it
// does not find; none of that reaches the terminal.
std::unique_ptr<QProcess> Handler(const std::string& ziel) {
  auto p = std::make_unique<QProcess>();
  p->setProgram(QStringLiteral("xdg-open"));
  p->setArguments({QString::fromStdString(ziel)});
  p->setStandardInputFile(QProcess::nullDevice());
  p->setStandardOutputFile(QProcess::nullDevice());
  p->setStandardErrorFile(QProcess::nullDevice());
  return p;
}

}  // namespace

bool Qtplattform::Dokument_oeffnen(const std::string& ziel) {
  auto handler = Handler(ziel);
  handler->start();
  if (!handler->waitForStarted()) return false;
  // Waits for the handler's verdict with the windows painted and timers
  // running; input waits until the verdict is in.
  QEventLoop schleife;
  QTimer frist;
  frist.setSingleShot(true);
  QObject::connect(&frist, &QTimer::timeout, &schleife, &QEventLoop::quit);
  QObject::connect(handler.get(), &QProcess::finished, &schleife, &QEventLoop::quit);
  frist.start(Handler_frist_ms);
  if (handler->state() != QProcess::NotRunning) schleife.exec(QEventLoop::ExcludeUserInputEvents);
  if (handler->state() == QProcess::NotRunning)
    return handler->exitStatus() == QProcess::NormalExit && handler->exitCode() == 0;
  // Still running: it shows the target. It is let go of when it ends, and
  // left running when the program ends first.
  QProcess* laeuft = handler.release();
  QObject::disconnect(laeuft, nullptr, &schleife, nullptr);
  QObject::connect(laeuft, &QProcess::finished, laeuft, &QObject::deleteLater);
  return true;
}

void Qtplattform::Dokument_uebergeben(const std::string& ziel) { Handler(ziel)->startDetached(); }

bool Qtplattform::Programm_starten(const std::string& programm,
                                  const std::vector<std::string>& argumente,
                                  const std::string& ordner) {
  if (programm.empty()) return false;
  QStringList args;
  for (const auto& a : argumente) args << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(programm), args,
                                 QString::fromStdString(ordner));
}

std::string Qtplattform::Text() { return aus_qstring(QGuiApplication::clipboard()->text()); }

void Qtplattform::Text_setzen(const std::string& text) {
  QGuiApplication::clipboard()->setText(zu_qstring(text));
}

bool Qtplattform::Drucker_waehlen(const std::string& pdf_vorschlag) {
  return Drucker_einrichten(QString::fromStdString(pdf_vorschlag));
}

std::unique_ptr<QInputDialog> Eingabedialog_erstellen(const std::string& titel,
                                                      const std::string& aufforderung,
                                                      const std::string& vorgabe) {
  auto dialog = std::make_unique<QInputDialog>();
  dialog->setWindowModality(Qt::ApplicationModal);
  Nur_Schliessknopf(dialog.get());
  dialog->setInputMode(QInputDialog::TextInput);
  dialog->setWindowTitle(zu_qstring(titel));
  dialog->setLabelText(zu_qstring(aufforderung));
  dialog->setTextValue(zu_qstring(vorgabe));
  dialog->setOkButtonText(QStringLiteral("OK"));
  dialog->setCancelButtonText(QStringLiteral("Abbrechen"));
  return dialog;
}

Eingabeantwort Qtplattform::Eingabebox(const std::string& titel, const std::string& aufforderung,
                                       const std::string& vorgabe) {
  auto dialog = Eingabedialog_erstellen(titel, aufforderung, vorgabe);
  const bool zeiger = QApplication::overrideCursor() != nullptr;
  if (zeiger) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int ergebnis = dialog->exec();
  if (zeiger) QApplication::restoreOverrideCursor();
  if (ergebnis != QDialog::Accepted) return {false, vorgabe, true};
  const QString text = dialog->textValue();
  return {true, aus_qstring(text), cp1252_darstellbar(text)};
}

}  // namespace orvek::qt
