#pragma once
#include <new>
#include <utility>

#include "util/FirstRefusal.h"

namespace kiln {

// Says "可用内存不足。" for a refusal no road answered, over the active
// window; a box memory still refuses is given up, not thrown.
void WarnUnansweredRefusal();

// Runs one road from the user to a command: a menu pick or its key, a
// panel's action, a tool's event in the document window. Memory the road
// could not get (a std::bad_alloc) ends the road here, in the program's own
// frame: left to Qt's signal dispatch it would unwind through frames that
// cannot pass it (the program ends), or that pass it without undoing their
// own state. The refusal is told once, when the user's event ends, or by
// the road's own scope where no event holds one.
template <class Road> void RunCommandRoad(Road&& road)
{
    const CFirstRefusalScope refusals(&WarnUnansweredRefusal);
    try {
        std::forward<Road>(road)();
    } catch (const std::bad_alloc&) {
        NoteBufferRefused();
    }
}

// The road as a slot for connect: a callable of no arguments, or a form's
// click handler.
template <class Road> auto CommandRoad(Road road)
{
    return [road = std::move(road)]() mutable { RunCommandRoad(road); };
}
template <class Form, class Base> auto CommandRoad(Form* form, void (Base::*click)())
{
    return [form, click] { RunCommandRoad([&] { (form->*click)(); }); };
}

} // namespace kiln
