#pragma once

#include <QRect>
#include <QSize>

#include <optional>

// How the project frame and list follow the window's client area: each keeps the margin it had
// when the window was set up. A size that would fall below zero is not applied; the control keeps
// the size it had. All values in twips.
struct MainWindowLayout
{
    int frameWidthMargin = 0;
    int frameHeightMargin = 0;
    int listWidthMargin = 0;
    int listHeightMargin = 0;

    static MainWindowLayout capture(QSize client, QSize frame, QSize list);

    // Each dimension on its own: empty when that step must be skipped.
    static std::optional<int> sized(int client, int margin);

    // The smallest client area in which the frame, following the rule from its laid-out size in
    // `client`, still holds the side buttons whole with `listRoom` beside them and below them the
    // gap they have above. Any one unit.
    static QSize minimumClient(QSize client, QRect frame, QRect sideButtons, int listRoom);
};
