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
  // The face first, then its substitutes by name: the font database finds
  // the installed one directly instead of asking fontconfig for a match.
  QFont font(QString::fromUtf8(kJapaneseFace));
  font.setFamilies({QString::fromUtf8(kJapaneseFace), QStringLiteral("IPAPGothic"),
                    QStringLiteral("IPAGothic")});
  font.setPixelSize(qRound(twipsToPixels(points * 20.0)));
  font.setBold(bold);
  return font;
}

}  // namespace wb
