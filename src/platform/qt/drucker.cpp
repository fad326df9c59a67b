#include "platform/qt/drucker.h"

#include <QPainter>

namespace orvek::qt {

QPrinter& Aktueller_drucker() {
  static QPrinter drucker(QPrinter::HighResolution);
  return drucker;
}

bool Bild_drucken(const QImage& bild) {
  if (bild.isNull()) return false;
  QPrinter& drucker = Aktueller_drucker();
  QPainter maler;
  if (!maler.begin(&drucker)) return false;
  const QRect seite = maler.viewport();
  QSize groesse = bild.size();
  groesse.scale(seite.size(), Qt::KeepAspectRatio);
  maler.drawImage(QRect(seite.topLeft(), groesse), bild);
  return maler.end();
}

}  // namespace orvek::qt
