#pragma once

#include <QList>
#include <QRect>

// Keeps a window's outer geometry on a screen: a saved place from a larger screen, a screen that
// is gone or a scale that makes the first-run size too big would leave it partly or wholly out
// of sight.
namespace ScreenFit {

// `outer` moved (and made smaller when it must) into the available area of the screen it
// overlaps most; into `fallback`'s when it overlaps none. Unchanged when no area is known.
QRect fit(const QRect& outer, const QList<QRect>& available, const QRect& fallback);

// The same over the screens the application has now.
QRect fitOnScreens(const QRect& outer);

} // namespace ScreenFit
