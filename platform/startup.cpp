#include "platform/startup.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <clocale>

namespace platform {

void ApplyStartupSettings() {
    std::setlocale(LC_NUMERIC, "C");
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("MS UI Gothic"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitutions(QStringLiteral("Terminal"), QStringList
                               {QStringLiteral("IPAGothic"), QStringLiteral("DejaVu Sans Mono"),
                                QStringLiteral("Monospace")});
}

int DialogUnitsX(const QFontMetrics& fm, int du) {
    return (du * fm.averageCharWidth() + 2) / 4;
}

int DialogUnitsY(const QFontMetrics& fm, int du) { return (du * fm.height() + 4) / 8; }

}  // namespace platform
