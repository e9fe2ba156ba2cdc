#pragma once
#include <QApplication>

namespace kiln {

// The program's application object. Each event it delivers runs inside a
// first-refusal scope (util/FirstRefusal.h), the one every command, edit
// and read reached from the user's input passes, however deep the event
// loops nest (a progress window pumps events inside a command). Memory
// refused inside an event that no road answered with the memory message is
// told once, when the outermost event ends; memory an event handler could
// not get and did not catch ends that handler the same way instead of the
// program.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace kiln
