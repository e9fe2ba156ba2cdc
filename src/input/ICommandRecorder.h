#pragma once
#include <tuple>

#include "engine/TChange.h"

namespace kiln {

class TEditContext;

// One edit command as a tool called it: the command function and its
// arguments after the context, as a tuple of the command's own parameter
// types. ArgumentsOf answers them when the call was of that command, null
// otherwise; as both sides take the tuple's type from the same function,
// the cast back cannot pick the wrong type.
struct TCommandCall {
    void (*command)() = nullptr;
    void* arguments = nullptr;

    template <typename R, typename... P> std::tuple<P...>* ArgumentsOf(R (*which)(TEditContext&, P...)) const
    {
        return command == reinterpret_cast<void (*)()>(which) ? static_cast<std::tuple<P...>*>(arguments) : nullptr;
    }
};

// Takes the edit commands a tool runs in their place, answering the change
// a command would; a test reads the calls from it. A reference argument
// (the points a shape command empties) may be changed as the command would.
class ICommandRecorder {
public:
    virtual TChange Record(const TCommandCall& call) = 0;

protected:
    ~ICommandRecorder() = default;
};

} // namespace kiln
