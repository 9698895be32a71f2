#include "chart/japanese_font.h"

#include <QStringList>

#include "chart/twips.h"

namespace wb {

void registerJapaneseFontSubstitutes() {
  static const bool registered = [] {
    QFont::insertSubstitutions(QString::fromUtf8(kJapaneseFace),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    return true;
  }();
  (void)registered;
}

QFont japaneseFont(double points, bool bold) {
  registerJapaneseFontSubstitutes();
  QFont font(QString::fromUtf8(kJapaneseFace));
  font.setPixelSize(qRound(twipsToPixels(points * 20.0)));
  font.setBold(bold);
  return font;
}

}  // namespace wb
