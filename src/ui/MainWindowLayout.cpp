/*
 * Margin arithmetic for controls that follow their window: a margin is client size minus control
 * size, taken off again from each later client size.
 */
#include "ui/MainWindowLayout.h"

MainWindowLayout MainWindowLayout::capture(QSize client, QSize frame, QSize list)
{
    return {client.width() - frame.width(), client.height() - frame.height(),
            client.width() - list.width(), client.height() - list.height()};
}

std::optional<int> MainWindowLayout::sized(int client, int margin)
{
    const int size = client - margin;
    // Zero still counts as a size: margin 120 gives 0 for a client of 120, but nothing for one of
    // 100.
    if (size < 0)
        return std::nullopt;
    return size;
}

QSize MainWindowLayout::minimumClient(QSize client, QRect frame, QRect sideButtons, int listRoom)
{
    const QSize frameMinimum(sideButtons.x() + sideButtons.width() + listRoom,
                             2 * sideButtons.y() + sideButtons.height());
    return client - frame.size() + frameMinimum;
}
