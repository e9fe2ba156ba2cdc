#pragma once

class QThreadPool;

namespace kiln {

// Qt's raster engine cuts a large fill (a progress bar's groove, a scroll
// bar, a window's background) into parts, hands them to Qt's global thread
// pool and waits for every part. When the address space is used up, a pool
// thread asked for then cannot be made (its stack is refused), its part
// never runs, and the painting thread waits for ever: the program hangs
// exactly when it must paint its progress window and its memory message.
// So the pool's threads are made at start-up, while memory is there, and
// kept for the life of the program: every later fill finds them waiting.

// Makes every thread pool may run (its maximum) now, with a small stack,
// and keeps them until the pool ends. Returns once each of them has
// started; false when the system gave fewer (the pool then makes the rest
// later, as it would have).
bool KeepPoolThreads(QThreadPool& pool);

// The same for the pool Qt's painting uses; called once at start-up.
bool KeepPaintThreads();

} // namespace kiln
