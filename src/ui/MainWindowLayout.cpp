#include "MainWindowLayout.h"

MainWindowLayout MainWindowLayout::capture(QSize outer, QSize frame, QSize list)
{
    return {outer.width() - frame.width(), outer.height() - frame.height(),
            outer.width() - list.width(), outer.height() - list.height()};
}

std::optional<int> MainWindowLayout::sized(int outer, int margin)
{
    const int size = outer - margin;
    if (size < 0)
        return std::nullopt;
    return size;
}
