#pragma once

#include <QElapsedTimer>

// Lets the event loop run during a long command done on the window's thread (opening a list,
// a refresh), at most once in a short while: often enough that the window answers (no gap over
// 100 ms between turns), seldom enough that painting it does not cost more than the work: once a
// row, opening 10,000 projects took 3,379 ms, 8.7 times the command line's status of the same
// list; every 25 ms, 777 ms.
class EventPump
{
public:
    // Runs the event loop when it has not run for a while (and the first time).
    void turn();
    // The next turn runs the event loop whenever it comes: a new command has begun.
    void startAfresh() { m_sinceLastTurn.invalidate(); }

private:
    QElapsedTimer m_sinceLastTurn;
};
