#pragma once
// "宋体", the program's one text face, and the installed faces that stand in
// for it where it is missing (SimSun, AR PL UMing, Noto Serif CJK, ...).

#include <QFont>
#include <QStringList>

namespace quorvane {

// "宋体".
QString songtiFamily();

// The faces that stand in for "宋体", best first.
QStringList songtiStandIns();

// The family to name in a font: "宋体" when installed, otherwise the first
// installed stand-in (still "宋体" when none is).
QString installedSongtiFamily();

// Maps "宋体" to the installed stand-ins for text that names it.
void installSongtiSubstitutes();

namespace ui {

// "宋体" at the given size for the tool windows, falling back through the
// stand-ins face by face.
QFont songTi(int pointSize = 12, bool bold = false);

} // namespace ui
} // namespace quorvane
