#include "ui/MainWindowLayout.h"

MainWindowLayout MainWindowLayout::capture(QSize client, QSize frame, QSize list)
{
    return {client.width() - frame.width(), client.height() - frame.height(),
            client.width() - list.width(), client.height() - list.height()};
}

std::optional<int> MainWindowLayout::sized(int client, int margin)
{
    const int size = client - margin;
    if (size < 0)
        return std::nullopt;
    return size;
}
